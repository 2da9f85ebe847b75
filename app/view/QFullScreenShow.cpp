/*
 * Builds a frameless dialog with a title bar above one centred graphics view, which a caller fills
 * with a title, a scene and a zoom. The constructor creates the widgets first, because the setters
 * write straight to the label and view without a null check. The view has a fixed size taken from
 * the caller, and its magnification is rebuilt step by step rather than set as a factor. The close
 * button and the Escape key end the dialog in the same way.
 */
#include "QFullScreenShow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

#include "QCameraGraphicsView.h"

namespace {

// Starting point of the zoom replay: steps below it are zoom-outs, steps above it are zoom-ins.
constexpr int kUnzoomedStep = 5;
// The cell views' highest ordinary step; the one above it is their extra step.
constexpr int kMaxZoomStep = 13;

}  // namespace

QFullScreenShow::QFullScreenShow(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // Has to come before the connect() below, which needs the button that setupUi() creates.
    setupUi();
    connect(btnCloseFullScreen, &QPushButton::clicked, this,
            &QFullScreenShow::on_btnCloseFullScreen_clicked);
    // Full screen from the first show on: showing it here already would make the later exec()
    // run without its modality.
    setWindowState(windowState() | Qt::WindowFullScreen);
}

QFullScreenShow::~QFullScreenShow() = default;

void QFullScreenShow::setupUi() {
    setObjectName(QStringLiteral("QFullScreenShow"));
    setWindowTitle(QStringLiteral("QFullScreenShow"));
    resize(928, 763);
    // The selector matches the object name set above, so renaming one without the other loses the
    // dark background. It also keeps the rule from spreading to the child widgets.
    setStyleSheet(QStringLiteral("#QFullScreenShow { background-color: #212121; }"));
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);

    widgetFullScreenTitle = new QWidget(this);
    widgetFullScreenTitle->setObjectName(QStringLiteral("widgetFullScreenTitle"));
    widgetFullScreenTitle->setFixedHeight(32);
    widgetFullScreenTitle->setAttribute(Qt::WA_StyledBackground);
    widgetFullScreenTitle->setStyleSheet(QStringLiteral(
        "#widgetFullScreenTitle { background-color: #262626; border: 1px solid #3F3F3F; }"));
    auto* pTitleLayout = new QHBoxLayout(widgetFullScreenTitle);
    pTitleLayout->setContentsMargins(8, 0, 8, 0);
    labelFullScreenTitle = new QLabel(widgetFullScreenTitle);
    labelFullScreenTitle->setObjectName(QStringLiteral("labelFullScreenTitle"));
    labelFullScreenTitle->setTextFormat(Qt::PlainText);  // a file name, never markup
    labelFullScreenTitle->setFixedHeight(20);
    labelFullScreenTitle->setStyleSheet(QStringLiteral(
        "color: #FFFFFF; font-family: MiSans; font-size: 14px; background: transparent;"));
    pTitleLayout->addWidget(labelFullScreenTitle);
    pTitleLayout->addStretch(1);
    btnCloseFullScreen = new QPushButton(widgetFullScreenTitle);
    btnCloseFullScreen->setObjectName(QStringLiteral("btnCloseFullScreen"));
    btnCloseFullScreen->setFixedSize(20, 20);
    btnCloseFullScreen->setIcon(QIcon(QStringLiteral(":/icon/image/icon/fullscreen_close.png")));
    btnCloseFullScreen->setIconSize(QSize(16, 16));
    btnCloseFullScreen->setCursor(Qt::PointingHandCursor);
    btnCloseFullScreen->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; border: none; }"
                       "QPushButton:hover { background-color: #3F3F3F; border-radius: 4px; }"));
    pTitleLayout->addWidget(btnCloseFullScreen);
    pLayout->addWidget(widgetFullScreenTitle);

    widgetFullScreenView = new QWidget(this);
    widgetFullScreenView->setObjectName(QStringLiteral("widgetFullScreenView"));
    auto* pGrid = new QGridLayout(widgetFullScreenView);
    // The 32 pixels at the bottom equal the title bar's height, so the picture is centred on the
    // whole window and not just on the area below the bar. At a window height of 1080 the grid
    // spans 32 to 1048, whose middle is 540.
    pGrid->setContentsMargins(0, 0, 0, 32);
    // Four expanding spacers surround the middle cell of the grid. They share the spare room
    // equally on opposite sides, which keeps the fixed-size view in the centre.
    pGrid->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 1);
    pGrid->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    gvFullScreen = new QCameraGraphicsView(widgetFullScreenView);
    gvFullScreen->setObjectName(QStringLiteral("gvFullScreen"));
    gvFullScreen->setFrameShape(QFrame::NoFrame);
    gvFullScreen->setStyleSheet(QStringLiteral("background-color: #212121;"));
    // A viewer only: shapes are edited in the cell.
    gvFullScreen->setInteractive(false);
    pGrid->addWidget(gvFullScreen, 1, 1);
    pGrid->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
    pGrid->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 1);
    pLayout->addWidget(widgetFullScreenView, 1);
}

void QFullScreenShow::setFullScreenTitle(QString sTitle) {
    labelFullScreenTitle->setText(sTitle);
}

void QFullScreenShow::setGraphicsScene(QGraphicsScene* pScene) {
    gvFullScreen->setScene(pScene);
}

void QFullScreenShow::setGraphicsViewSize(int nWidth, int nHeight, int nZoomStep) {
    // A fixed size stops the layout from stretching the view, so the surplus goes to the spacers.
    gvFullScreen->setFixedSize(nWidth, nHeight);
    // The cell's own steps replayed from the unzoomed state give the cell's very transform,
    // including its extra step above the highest ordinary one.
    gvFullScreen->resetZoom(kMaxZoomStep);
    // Steps outside 0 to 14 are brought to the nearer end. A step of 8 then gives three zoom-ins,
    // 2 gives three zoom-outs, 5 gives no call at all, and 20 counts as 14 and gives nine
    // zoom-ins.
    const int nStep = std::min(std::max(nZoomStep, 0), kMaxZoomStep + 1);
    const bool bIsZoomOut = nStep < kUnzoomedStep;
    for (int n = std::abs(nStep - kUnzoomedStep); n > 0; --n) {
        gvFullScreen->setZoom(bIsZoomOut, false);
    }
}

void QFullScreenShow::on_btnCloseFullScreen_clicked() {
    // Hiding the dialog is what makes a running exec() return to its caller.
    hide();
    close();
}

void QFullScreenShow::keyPressEvent(QKeyEvent* event) {
    // Escape is handled here and does not reach QDialog, whose own handling would call reject().
    // Other keys keep the standard dialog behaviour.
    if (event->key() == Qt::Key_Escape) {
        hide();
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}
