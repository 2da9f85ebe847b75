// The offline page's form, written in C++ with the object names the code and style sheets use.
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "QIsothermalRulerWidget.h"
#include "AnalysisFormHelpers.h"
#include "QOfflineAnalysisWidget.h"

namespace {

using AnalysisForm::centredPage;
using AnalysisForm::named;

// Builds the short bar drawn under a mode button. It is created without a parent and gets one when
// setupUi puts its column into the button row; sName has to match the style sheet's selector,
// because that is where its colour comes from.
QFrame* underline(const char* sName) {
    auto* pLine = named(new QFrame, sName);
    pLine->setFixedSize(24, 3);
    pLine->setAttribute(Qt::WA_StyledBackground);
    // sizePolicy() returns a copy, so the changed policy takes effect only when it is set back
    // below.
    QSizePolicy policy = pLine->sizePolicy();
    policy.setRetainSizeWhenHidden(true);  // the buttons stay put when the line moves
    pLine->setSizePolicy(policy);
    return pLine;
}

}  // namespace

// Creates the whole widget tree and fills the member pointers, so it has to run before anything
// that uses them. The page is one row: a fixed file menu on the left and a stacked area that takes
// the remaining width. Most widgets are created without a parent and are adopted, and later
// deleted, by the widget whose layout or stack they are added to. No text is set here;
// retranslateUi does that at the end.
void QOfflineAnalysisWidget::setupUi() {
    setObjectName(QStringLiteral("QOfflineAnalysisWidget"));
    resize(1540, 953);
    // Rules are tied to widgets by object name, so each selector must be spelled exactly like the
    // string passed to named(), "Offine" included. A mismatch gives no error, the widget just
    // loses its styling. The :disabled rule is the highlighted look: the current mode's button is
    // the disabled one and turns white and bold, while the enabled one stays grey.
    setStyleSheet(QStringLiteral(
        "QWidget#QOfflineAnalysisWidget { background-color: #1A1A1A; }"
        "QWidget#widgetOffineFileMenu, QWidget#widgetTemperatureValueByOffine {"
        " background-color: #262626; }"
        "QLabel { color: #FFFFFF; font-family: 'MiSans'; }"
        "QLabel#labelOffineAnalysis { font-size: 18px; font-weight: bold; }"
        "QLabel#labelNoPhotoFileByOffine, QLabel#labelNoVideoFileByOffine,"
        " QLabel#labelTip2ByOffine { color: #8C8C8C; font-size: 14px; }"
        "QLabel#labelTip1ByOffine { font-size: 20px; }"
        "QLabel#labelOffineTempValShowTitle { font-size: 16px; font-weight: bold; }"
        "QPushButton#btnPhotoFileByOffine, QPushButton#btnVideoFileByOffine {"
        " border: none; background: transparent; color: #8C8C8C; font-family: 'MiSans';"
        " font-size: 16px; }"
        "QPushButton#btnPhotoFileByOffine:disabled, QPushButton#btnVideoFileByOffine:disabled {"
        " color: #FFFFFF; font-weight: bold; }"
        "QFrame#linePhotoFileByOffine, QFrame#lineVideoFileByOffine {"
        " background-color: #1C7CFF; border: none; border-radius: 1px; }"
        "QPushButton#btnDeleteFileItem, QPushButton#btnDeleteTVItemByOffine {"
        " border: none; background: transparent; }"
        "QListWidget#listWidgetPhotoFileByOffine, QListWidget#listWidgetVideoFileByOffine {"
        " background: transparent; border: none; }"
        "QListWidget::item:selected { background-color: #333333; border-radius: 8px; }"
        "QScrollArea#saOffineTempValueShow, QWidget#sawcOffineTempValueShow {"
        " background: transparent; border: none; }"));

    // Constructing the layout with this installs it on the page. Zero margins and spacing let the
    // two halves touch, so the gaps seen on screen come from the inner layouts.
    horizontalLayoutMain = new QHBoxLayout(this);
    horizontalLayoutMain->setContentsMargins(0, 0, 0, 0);
    horizontalLayoutMain->setSpacing(0);

    // Left: title, delete button, the two list buttons and the lists.
    widgetOffineFileMenu = named(new QWidget(this), "widgetOffineFileMenu");
    // Asks Qt to paint this container's background from the style sheet.
    widgetOffineFileMenu->setAttribute(Qt::WA_StyledBackground);
    // The menu never grows with the window. At the initial width of 1540, the stacked area beside
    // it gets 1540 - 300 = 1240.
    widgetOffineFileMenu->setFixedWidth(300);
    auto* pMenuLayout = new QVBoxLayout(widgetOffineFileMenu);
    pMenuLayout->setContentsMargins(0, 28, 0, 16);
    pMenuLayout->setSpacing(16);
    auto* pTitle = named(new QWidget, "widgetOffineAnalysisTitle");
    auto* pTitleLayout = new QHBoxLayout(pTitle);
    pTitleLayout->setContentsMargins(24, 0, 16, 0);
    labelOffineAnalysis = named(new QLabel, "labelOffineAnalysis");
    labelOffineAnalysis->setFixedHeight(32);
    btnDeleteFileItem = named(new QPushButton, "btnDeleteFileItem");
    btnDeleteFileItem->setFixedSize(32, 32);
    btnDeleteFileItem->setIcon(QIcon(QStringLiteral(":/icon/image/icon/delete.png")));
    btnDeleteFileItem->setCursor(Qt::PointingHandCursor);
    // Stretch 1 gives the title all the spare width, which pushes the delete button to the right
    // edge.
    pTitleLayout->addWidget(labelOffineAnalysis, 1);
    pTitleLayout->addWidget(btnDeleteFileItem);
    pMenuLayout->addWidget(pTitle);

    auto* pModes = named(new QWidget, "widgetFileModeByOffine");
    auto* pModesLayout = new QHBoxLayout(pModes);
    pModesLayout->setContentsMargins(24, 0, 24, 0);
    pModesLayout->setSpacing(32);
    btnPhotoFileByOffine = named(new QPushButton, "btnPhotoFileByOffine");
    btnVideoFileByOffine = named(new QPushButton, "btnVideoFileByOffine");
    linePhotoFileByOffine = underline("linePhotoFileByOffine");
    lineVideoFileByOffine = underline("lineVideoFileByOffine");
    // Each button is paired with its own line so both modes get identical geometry. Only the first
    // pair spells out its type; the second is converted to it. A further mode would need its pair
    // added here.
    for (auto [pButton, pLine] :
         {std::pair<QPushButton*, QFrame*>{btnPhotoFileByOffine, linePhotoFileByOffine},
          {btnVideoFileByOffine, lineVideoFileByOffine}}) {
        pButton->setFixedHeight(28);
        pButton->setCursor(Qt::PointingHandCursor);
        auto* pColumn = new QVBoxLayout;
        pColumn->setSpacing(4);
        pColumn->addWidget(pButton);
        // Without the alignment flag the layout would place the 24 px line at the left of a wider
        // button instead of under its middle.
        pColumn->addWidget(pLine, 0, Qt::AlignHCenter);
        // Adding the column to the row's layout is what gives the button and the line their
        // parent, pModes.
        pModesLayout->addLayout(pColumn);
    }
    // Takes up the leftover width so that both buttons stay together at the left.
    pModesLayout->addStretch();
    // A column needs 28 for the button, 4 for spacing and 3 for the line, 35 in all, so it fits
    // into 40. Raise this height if any of those grow.
    pModes->setFixedHeight(40);
    pMenuLayout->addWidget(pModes);

    stackedWidgetFileByOffine = named(new QStackedWidget, "stackedWidgetFileByOffine");
    pagePhotoFileByOffine = named(new QWidget, "pagePhotoFileByOffine");
    listWidgetPhotoFileByOffine = named(new QListWidget, "listWidgetPhotoFileByOffine");
    pageVideoFileByOffine = named(new QWidget, "pageVideoFileByOffine");
    listWidgetVideoFileByOffine = named(new QListWidget, "listWidgetVideoFileByOffine");
    for (auto [pPage, pList] :
         {std::pair<QWidget*, QListWidget*>{pagePhotoFileByOffine, listWidgetPhotoFileByOffine},
          {pageVideoFileByOffine, listWidgetVideoFileByOffine}}) {
        // A layout built on the page makes the list fill it, apart from a gap of 8 on the left.
        auto* pLayout = new QVBoxLayout(pPage);
        pLayout->setContentsMargins(8, 0, 0, 0);
        pLayout->addWidget(pList);
    }
    labelNoPhotoFileByOffine = named(new QLabel, "labelNoPhotoFileByOffine");
    labelNoPhotoFileByOffine->setAlignment(Qt::AlignCenter);
    pageNoPhotoFileByOffine = centredPage("pageNoPhotoFileByOffine", labelNoPhotoFileByOffine);
    labelNoVideoFileByOffine = named(new QLabel, "labelNoVideoFileByOffine");
    labelNoVideoFileByOffine->setAlignment(Qt::AlignCenter);
    pageNoVideoFileByOffine = centredPage("pageNoVideoFileByOffine", labelNoVideoFileByOffine);
    // The order of these calls fixes the page indexes: 0 photos, 1 videos, 2 no photos, 3 no
    // videos. The first page added is the one shown at the start. Insert new pages at the end, or
    // code selecting by index would land on the wrong page.
    stackedWidgetFileByOffine->addWidget(pagePhotoFileByOffine);
    stackedWidgetFileByOffine->addWidget(pageVideoFileByOffine);
    stackedWidgetFileByOffine->addWidget(pageNoPhotoFileByOffine);
    stackedWidgetFileByOffine->addWidget(pageNoVideoFileByOffine);
    pMenuLayout->addWidget(stackedWidgetFileByOffine, 1);
    horizontalLayoutMain->addWidget(widgetOffineFileMenu);

    // Centre and right: nothing to show, or the cells, the ruler and the readouts.
    stackedWidgetOfflineAnalysis = named(new QStackedWidget(this), "stackedWidgetOfflineAnalysis");
    auto* pNoFile = named(new QWidget, "widgetNoFileByOffline");
    auto* pNoFileLayout = new QVBoxLayout(pNoFile);
    pNoFileLayout->setContentsMargins(0, 0, 0, 0);
    pNoFileLayout->setSpacing(12);
    labelNoFileByOffine = named(new QLabel, "labelNoFileByOffine");
    labelNoFileByOffine->setFixedSize(110, 110);
    // The pixmap is stretched to the fixed 110 x 110 label whatever its own size, without keeping
    // its proportions, so the picture should be square.
    labelNoFileByOffine->setScaledContents(true);
    labelNoFileByOffine->setPixmap(
        QPixmap(QStringLiteral(":/group/image/group/Group 1000008665.png")));
    labelTip1ByOffine = named(new QLabel, "labelTip1ByOffine");
    labelTip1ByOffine->setAlignment(Qt::AlignCenter);
    labelTip2ByOffine = named(new QLabel, "labelTip2ByOffine");
    labelTip2ByOffine->setAlignment(Qt::AlignCenter);
    // Lets a long second tip break into several lines instead of widening the page.
    labelTip2ByOffine->setWordWrap(true);
    pNoFile->setMinimumWidth(400);  // room for the longer translations of the two tips
    pNoFileLayout->addWidget(labelNoFileByOffine, 0, Qt::AlignHCenter);
    pNoFileLayout->addWidget(labelTip1ByOffine);
    pNoFileLayout->addWidget(labelTip2ByOffine);
    pageNoFileByOffline = centredPage("pageNoFileByOffline", pNoFile);

    pageOfflineAnalysis = named(new QWidget, "pageOfflineAnalysis");
    auto* pAnalysisLayout = new QVBoxLayout(pageOfflineAnalysis);
    pAnalysisLayout->setContentsMargins(0, 0, 0, 0);
    stackedWidgetOffineView = named(new QStackedWidget, "stackedWidgetOffineView");
    pAnalysisLayout->addWidget(stackedWidgetOffineView);
    // Index 0 is the empty page, so the form starts on the "no file" hint until something selects
    // pageOfflineAnalysis at index 1.
    stackedWidgetOfflineAnalysis->addWidget(pageNoFileByOffline);
    stackedWidgetOfflineAnalysis->addWidget(pageOfflineAnalysis);
    horizontalLayoutMain->addWidget(stackedWidgetOfflineAnalysis, 1);

    pageOffineView = named(new QWidget, "pageOffineView");
    auto* pViewLayout = new QHBoxLayout(pageOffineView);
    pViewLayout->setContentsMargins(0, 0, 0, 0);
    pViewLayout->setSpacing(0);
    widgetOffineGV = named(new QWidget, "widgetOffineGV");
    // Lower limit for the cell area. With the ruler (72) and the readouts (360), the view asks for
    // at least 406 + 72 + 360 = 838, and for 1138 together with the file menu.
    widgetOffineGV->setMinimumWidth(406);
    // Left empty here and kept as a member, so that the cells can be added to it later.
    horizontalLayoutOffineViewGV = new QHBoxLayout(widgetOffineGV);
    horizontalLayoutOffineViewGV->setObjectName(QStringLiteral("horizontalLayoutOffineViewGV"));
    horizontalLayoutOffineViewGV->setContentsMargins(0, 0, 0, 0);
    horizontalLayoutOffineViewGV->setSpacing(0);
    // This is the only stretching part of the row: at the initial size it gets 1240 - 72 - 360 =
    // 808, and it absorbs any resizing of the window.
    pViewLayout->addWidget(widgetOffineGV, 1);
    widgetIsothermalRulerByOffine =
        named(new QIsothermalRulerWidget, "widgetIsothermalRulerByOffine");
    widgetIsothermalRulerByOffine->setFixedWidth(72);
    pViewLayout->addWidget(widgetIsothermalRulerByOffine);

    widgetTemperatureValueByOffine = named(new QWidget, "widgetTemperatureValueByOffine");
    widgetTemperatureValueByOffine->setAttribute(Qt::WA_StyledBackground);
    widgetTemperatureValueByOffine->setFixedWidth(360);
    auto* pValueLayout = new QVBoxLayout(widgetTemperatureValueByOffine);
    pValueLayout->setContentsMargins(0, 0, 0, 0);
    pValueLayout->setSpacing(0);
    auto* pValueTitle = named(new QWidget, "widgetOffineTempValShow");
    pValueTitle->setFixedHeight(80);
    auto* pValueTitleLayout = new QHBoxLayout(pValueTitle);
    pValueTitleLayout->setContentsMargins(24, 0, 16, 0);
    labelOffineTempValShowTitle = named(new QLabel, "labelOffineTempValShowTitle");
    btnDeleteTVItemByOffine = named(new QPushButton, "btnDeleteTVItemByOffine");
    btnDeleteTVItemByOffine->setFixedSize(32, 32);
    btnDeleteTVItemByOffine->setIcon(
        QIcon(QStringLiteral(":/icon/image/icon/delete-prohibit.png")));
    pValueTitleLayout->addWidget(labelOffineTempValShowTitle, 1);
    pValueTitleLayout->addWidget(btnDeleteTVItemByOffine);
    pValueLayout->addWidget(pValueTitle);
    saOffineTempValueShow = named(new QScrollArea, "saOffineTempValueShow");
    // Makes the scroll area resize its content to the viewport, so readouts follow the column's
    // width instead of keeping their own.
    saOffineTempValueShow->setWidgetResizable(true);
    sawcOffineTempValueShow = named(new QWidget, "sawcOffineTempValueShow");
    // The content widget has to have its layout before setWidget is called below; Qt does not show
    // the content properly when the layout comes later. The layout itself starts empty and
    // separates the readouts added to it by 16.
    verticalLayoutTempValueShowByOffine = new QVBoxLayout(sawcOffineTempValueShow);
    verticalLayoutTempValueShowByOffine->setObjectName(
        QStringLiteral("verticalLayoutTempValueShowByOffine"));
    verticalLayoutTempValueShowByOffine->setContentsMargins(0, 0, 0, 0);
    verticalLayoutTempValueShowByOffine->setSpacing(16);
    saOffineTempValueShow->setWidget(sawcOffineTempValueShow);
    pValueLayout->addWidget(saOffineTempValueShow, 1);
    pViewLayout->addWidget(widgetTemperatureValueByOffine);
    stackedWidgetOffineView->addWidget(pageOffineView);

    // Has to stay last, since it writes to labels and buttons created throughout this method.
    retranslateUi();
}

// Sets the texts in place and creates nothing, so it can run again after a language change. It
// needs the widgets made by setupUi.
void QOfflineAnalysisWidget::retranslateUi() {
    setWindowTitle(QStringLiteral("QOfflineAnalysisWidget"));
    labelOffineAnalysis->setText(tr("离线分析"));
    btnPhotoFileByOffine->setText(tr("图片"));
    btnVideoFileByOffine->setText(tr("视频"));
    // The current one is drawn bold: each keeps room for its bold text.
    for (QPushButton* pButton : {btnPhotoFileByOffine, btnVideoFileByOffine}) {
        // Applies the style sheet to the button now. Before the first show the font would
        // otherwise still be the default one, and the width below would be measured with the wrong
        // family and size.
        pButton->ensurePolished();
        QFont bold = pButton->font();
        bold.setBold(true);
        // If the bold text measures 40, the minimum becomes 48. It is measured from the text just
        // set, so the order matters, and each call replaces the old minimum, letting a shorter
        // translation shrink the button again. The row therefore does not shift when the bold look
        // moves to the other button.
        pButton->setMinimumWidth(QFontMetrics(bold).horizontalAdvance(pButton->text()) + 8);
    }
    labelNoPhotoFileByOffine->setText(tr("暂无图片"));
    labelNoVideoFileByOffine->setText(tr("暂无视频"));
    labelTip1ByOffine->setText(tr("暂无离线文件"));
    labelTip2ByOffine->setText(tr("请在素材库中选择文件"));
}
