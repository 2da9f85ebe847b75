/*
 * Supplies what the settings popups share: style sheets, builders for framed lists, labels and
 * rows, window placement and closing, and temperature conversion. The builders parent each widget
 * to the one passed in, so Qt's object tree owns the results. The ambient temperature helpers work
 * as a pair: ambientDisplayValue() gives the whole number to show, and ambientEntryToCelsius()
 * turns a whole number in that unit back into Celsius.
 */
#include "SettingsDialogCommon.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <climits>
#include <cmath>

#include "PopupMask.h"
#include "PopupPlacement.h"
#include "PublicDefsData.h"

namespace SettingsDialogCommon {

QString listStyleSheet() {
    return QStringLiteral(
        "QListWidget{background-color:#262626;border-radius:8px;border:none;outline:none;}"
        "QListWidget::item{height:40px;font-family:\"MiSans\";font-size:14px;color:#FFFFFF;"
        "line-height:24px;border:none;}"
        "QListWidget::item:hover,QListWidget::item:selected{background-color:#373737;"
        "border-radius:8px;}"
        "QScrollBar:vertical{width:3px;background:#262626;border:none;margin:0;}"
        "QScrollBar::handle:vertical{background:#212121;border-radius:1px;}"
        "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0;border:none;}"
        "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:none;}");
}

// The #name selector confines the border and background to the frame; without it they would spread
// to the child widgets.
QString frameStyleSheet(const QString& sObjectName) {
    return QStringLiteral(
               "#%1{background-color:#262626;border-radius:8px;border:1px solid #3F3F3F;}")
        .arg(sObjectName);
}

void makePopupWindow(QDialog* pDialog) {
    // Changing window flags hides a visible widget, so this belongs before the first show().
    pDialog->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    pDialog->setAttribute(Qt::WA_TranslucentBackground);
    PopupMask::keep(pDialog);
    PopupPlacement::keepPlaced(pDialog);
}

QListWidget* buildFramedList(QDialog* pDialog, const char* frameName, int nFrameMinHeight,
                             const QMargins& margins, const char* listName,
                             bool bVerticalScrollBar) {
    auto* pLayout = new QVBoxLayout(pDialog);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    auto* pFrame = new QWidget(pDialog);
    // The name has to be set before the style sheet, whose selector is built from it.
    pFrame->setObjectName(QLatin1String(frameName));
    pFrame->setMinimumHeight(nFrameMinHeight);
    pFrame->setAttribute(Qt::WA_StyledBackground);
    pFrame->setStyleSheet(frameStyleSheet(pFrame->objectName()));
    pLayout->addWidget(pFrame);
    auto* pFrameLayout = new QVBoxLayout(pFrame);
    pFrameLayout->setSpacing(0);
    pFrameLayout->setContentsMargins(margins);
    auto* pList = new QListWidget(pFrame);
    pList->setObjectName(QLatin1String(listName));
    pList->setStyleSheet(listStyleSheet());
    pList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without the bar, the dialog has to be made tall enough for its rows; otherwise the default
    // policy shows it when needed.
    if (!bVerticalScrollBar) {
        pList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    pFrameLayout->addWidget(pList);
    return pList;
}

QString textStyleSheet(int nPixelSize) {
    return QStringLiteral("font-family:\"MiSans\";font-size:%1px;font-weight:400;color:#FFFFFF;")
        .arg(nPixelSize);
}

QLabel* makeLabel(QWidget* pParent, const char* objectName, const QRect& rect) {
    auto* pLabel = new QLabel(pParent);
    pLabel->setObjectName(QLatin1String(objectName));
    pLabel->setGeometry(rect);
    return pLabel;
}

QLabel* makeTick(QWidget* pParent, const char* objectName, const QPoint& pos) {
    QLabel* pTick = makeLabel(pParent, objectName, QRect(pos, QSize(20, 20)));
    pTick->setFixedSize(20, 20);
    pTick->setPixmap(QPixmap(QStringLiteral(":/icon/image/icon/yes.png")));
    pTick->setScaledContents(true);
    return pTick;
}

QWidget* makeRowFrame(QWidget* pRow, const char* objectName) {
    auto* pFrame = new QWidget(pRow);
    pFrame->setObjectName(QLatin1String(objectName));
    // The size is copied once, so the row needs its final size before this call.
    pFrame->setGeometry(0, 0, pRow->width(), pRow->height());
    pFrame->setAttribute(Qt::WA_StyledBackground);
    pFrame->setStyleSheet(
        QStringLiteral("#%1{background:transparent;border-radius:8px;}").arg(pFrame->objectName()));
    return pFrame;
}

// The list takes over both the item and the row widget. The width hint is read here, so the row
// must already be sized.
QListWidgetItem* appendRow(QListWidget* pList, QWidget* pRowWidget) {
    auto* pItem = new QListWidgetItem(pList);
    pItem->setSizeHint(QSize(pRowWidget->width(), kRowHeight));
    pList->setItemWidget(pItem, pRowWidget);
    return pItem;
}

// Zero levels give pWidget itself; running past the top of the tree gives null.
QWidget* ancestor(QWidget* pWidget, int nLevels) {
    for (int i = 0; i < nLevels && pWidget != nullptr; ++i) {
        pWidget = pWidget->parentWidget();
    }
    return pWidget;
}

void showMaskOver(QWidget* pMask, QWidget* /*pMainWindow*/) {
    pMask->show();
}

void centreOnScreenOf(QWidget* pBox, const QWidget* pAnchor) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    const int nIndex = screens.indexOf(pAnchor->screen());
    // The box stays where it is if the anchor's screen is not in the list.
    if (nIndex < 0 || nIndex >= screens.size()) {
        return;
    }
    const QRect screen = screens.at(nIndex)->geometry();
    const QRect available = screens.at(nIndex)->availableGeometry();
    // The box must have its final size by now. On a 1920 by 1080 screen with 1040 available, a 400
    // by 200 box goes to x = (1920 - 400) / 2 = 760 and y = (1040 - 200) / 2 = 420, measured from
    // the screen's corner.
    const int x = screen.x() + (screen.width() - pBox->width()) / 2;
    const int y = screen.y() +
                  (screen.height() + (available.height() - screen.height()) - pBox->height()) / 2;
    pBox->move(x, y);
}

// Only the connections to pListener are cut; other receivers still hear the destruction. The
// delete is immediate, so it must not be called from within pDialog's own event handling.
void deleteQuietly(QObject* pDialog, QObject* pListener) {
    if (pDialog != nullptr) {
        QObject::disconnect(pDialog, nullptr, pListener, nullptr);
        delete pDialog;
    }
}

bool isOtherWindowActive(const QWidget* pWindow) {
    return QApplication::activeWindow() != pWindow;
}

double celsiusToUnit(double fCelsius, int nTempUnit) {
    switch (nTempUnit) {
        case PublicDefsData::TempUnit_Kelvin:
            return fCelsius + 273.15;
        case PublicDefsData::TempUnit_Fahrenheit:
            return fCelsius * 1.8 + 32.0;
        default:
            return fCelsius;
    }
}

// Kelvin uses 273, not 273.15, to match the whole number shown: 25 °C is 298.15 K, shown as 298,
// and 298 - 273 gives 25 again. For Fahrenheit, 77 gives (77 - 32) / 1.8 = 25.
double ambientEntryToCelsius(int nValue, int nTempUnit) {
    switch (nTempUnit) {
        case PublicDefsData::TempUnit_Kelvin:
            return nValue - 273.0;
        case PublicDefsData::TempUnit_Fahrenheit:
            return (nValue - 32.0) / 1.8;
        default:
            return nValue;
    }
}

int ambientDisplayValue(float fCelsius, int nTempUnit) {
    double value = celsiusToUnit(fCelsius, nTempUnit);
    // Converting NaN or infinity to int is undefined, so such input shows as 0.
    if (!std::isfinite(value)) {
        return 0;
    }
    const double nearest = std::round(value);
    // Absorbs conversion noise before cutting the fraction: 76.9995 becomes 77, while 76.9 becomes
    // 76 and -3.7 becomes -3.
    value = std::fabs(value - nearest) <= 0.001 ? nearest : std::trunc(value);
    // Clamped because a cast of a value outside the int range is undefined.
    if (value <= INT_MIN) {
        return INT_MIN;
    }
    if (value >= INT_MAX) {
        return INT_MAX;
    }
    return static_cast<int>(value);
}

// An unknown unit gives an empty string.
QString tempUnitSymbol(int nTempUnit) {
    return PublicDefsData::mapTempUnitToSymbol.value(nTempUnit);
}

}  // namespace SettingsDialogCommon
