/*
 * Runs one cell that shows a live camera picture, a stored photo or a video, each on its own page
 * of a stack whose page 0 is the empty state. Mouse events from the camera view pass through the
 * current draw mode and become shapes, whose numbers are counted here and reported to the readout
 * list. Temperature frames go to a worker one request at a time; its answers come back as the
 * highest and lowest value for the ruler. A shown photo stays open as a document, and saving works
 * from that document alone. Recording is driven by a timer that takes pictures from the view and
 * hands them to the player object.
 */
#include "QVideoViewWidget.h"

#include <QCursor>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTimerEvent>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "AppPaths.h"
#include "AppSettings.h"
#include "CameraFrame.h"
#include "DeviceMetaTypes.h"
#include "EventLoopWait.h"
#include "FreeFileName.h"
#include "PlainToolTip.h"
#include "QVideoMenuDialog.h"
#include "QVideoPlayer.h"
#include "TempValueThread.h"
#include "ThermalFrameMath.h"

using namespace PublicDefsData;

namespace {

// Size of one temperature frame. The frame pointers handed around in this class carry no length,
// so whoever passes one has to supply this many bytes.
constexpr int kFrameBytes = ThermalFrame::kBytes;
// One picture every 40 ms, nominally 25 a second. It is also the step the recording time advances
// by when the recorder cannot tell its own time.
constexpr int kRecordIntervalMs = 40;
constexpr int kPlayerWaitMs = 20;
// The press that sets the tenth vertex completes the polygon without a right click.
constexpr int kMaxPolygonPoints = 10;
constexpr int kTitleWidth = 300;
// The picture's designed size, and the least a narrow cell (two side by side on a small screen)
// shrinks it to; the views scale the picture down to what they get.
constexpr QSize kViewSize(288, 384);
// A third of the designed size both ways (288 / 3 = 96, 384 / 3 = 128), so the picture keeps its
// 3:4 shape at either limit.
constexpr QSize kMinViewSize(96, 128);

void setFittingSize(QWidget* pWidget) {
    pWidget->setMinimumSize(kMinViewSize);
    pWidget->setMaximumSize(kViewSize);
    pWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

const char* const kIconDir = ":/icon/image/icon/";

QIcon icon(const QString& sName) {
    return QIcon(QString::fromLatin1(kIconDir) + sName);
}

// The play and pause icons, faded when the button cannot act (a video that could not be read),
// where the other player buttons have drawn disabled icons of their own.
QIcon playerIcon(const QString& sName) {
    QIcon result = icon(sName);
    const QPixmap normal(QString::fromLatin1(kIconDir) + sName);
    QPixmap faded(normal.size());
    // A new pixmap holds undefined pixels until it is filled, and a drawing at 30 percent opacity
    // would let them show through.
    faded.fill(Qt::transparent);
    QPainter painter(&faded);
    painter.setOpacity(0.3);
    painter.drawPixmap(0, 0, normal);
    // The painter has to release the pixmap before the pixmap is copied into the icon.
    painter.end();
    result.addPixmap(faded, QIcon::Disabled);
    return result;
}

QPushButton* makeButton(QWidget* parent, const char* objectName, int w, int h) {
    auto* pButton = new QPushButton(parent);
    pButton->setObjectName(QString::fromLatin1(objectName));
    pButton->setFixedSize(w, h);
    pButton->setCursor(Qt::PointingHandCursor);
    return pButton;
}

QWidget* makeWidget(QWidget* parent, const char* objectName) {
    auto* pWidget = new QWidget(parent);
    pWidget->setObjectName(QString::fromLatin1(objectName));
    return pWidget;
}

bool isValidShapeType(int nType) {
    // Guards the counter array, which is indexed by the shape type. It relies on the types from
    // Shape_Point to Shape_Polygon being consecutive.
    return nType >= Shape_Point && nType <= Shape_Polygon;
}

// Twice the signed area of a polygon (shoelace).
double doubleArea(const QPolygonF& polygon) {
    double fSum = 0;
    for (int i = 0; i < polygon.size(); ++i) {
        const QPointF& a = polygon[i];
        // The remainder joins the last vertex to the first. For (0,0), (4,0), (4,3) the terms are
        // 0, 12 and 0, twice the triangle's area of 6; points on one line such as (0,0), (2,2),
        // (4,4) add up to 0. The sign only tells the direction of drawing.
        const QPointF& b = polygon[(i + 1) % polygon.size()];
        fSum += a.x() * b.y() - b.x() * a.y();
    }
    return fSum;
}

}  // namespace

QVideoViewWidget::QVideoViewWidget(int nIndex, bool bIsHideVideoMenu, bool bIsPlayer)
    : QWidget(nullptr),
      m_nIndex(nIndex),
      m_bIsHideVideoMenu(bIsHideVideoMenu),
      m_bIsPlayer(bIsPlayer),
      m_sPlaySpeed(QStringLiteral("1X")),
      m_sTimeTotal(QStringLiteral("00:00:00")) {
    // setupUi has to run first: init connects and adjusts the widgets it creates.
    setupUi();
    init();
}

QVideoViewWidget::~QVideoViewWidget() {
    // The timer goes first, so no further tick can hand a picture to the recorder that is about to
    // be stopped.
    if (m_nRecordTimerId != 0) {
        killTimer(m_nRecordTimerId);
        m_nRecordTimerId = 0;
    }
    // A recording running or still being finished is finished whole before the cell goes (the
    // program may end next); the library may touch the file from then on.
    m_pVideoPlayer->StopRecord();
    if (m_bIsRecording || m_bIsFinishingRecord) {
        m_bIsRecording = false;
        m_bIsFinishingRecord = false;
        g_recordingState.bIsRecording = false;
        g_recordingState.sFilePath.clear();
    }
    // The view lets go of the correction before the object that it points to is deleted further
    // down.
    gvCameraView->setCorrectTemp(nullptr);
    // The worker is joined before anything it may read (frame copy, correction snapshot) goes.
    delete m_pTempValueThread;
    m_pTempValueThread = nullptr;
    m_pPhotoCorrectTemp.reset();
    m_pCorrectSnapshot.reset();
    m_pPendingSnapshot.reset();
    // Freed only after the worker is gone, since a request still under way reads this copy.
    delete[] m_pTempDataCopy;
    delete[] m_pTempData;
    delete m_pVideoPlayer;
    // The dialog is a child of the cell, but deleting it here is not a second delete: a QObject
    // leaves its parent's list when it is destroyed. In a cell without the menu the pointer is
    // null and the delete does nothing.
    delete m_pVideoMenuDialog;
}

// ---- form --------------------------------------------------------------------------------------

void QVideoViewWidget::setupUi() {
    // The object names are part of the styling: rules such as "#QVideoViewWidget" select by them,
    // so a renamed widget silently loses its border or background.
    setObjectName(QStringLiteral("QVideoViewWidget"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral(
        "#QVideoViewWidget { background-color: #212121; border: 1px solid #3F3F3F; }"
        "QLabel { color: #FFFFFF; font-family: MiSans; font-size: 14px; background: transparent; }"
        "QPushButton { background: transparent; border: none; color: #FFFFFF;"
        " font-family: MiSans; font-size: 14px; }"
        "QPushButton:hover { background-color: #3F3F3F; border-radius: 4px; }"
        "QGraphicsView { background-color: #212121; border: none; }"));
    auto* pMainLayout = new QVBoxLayout(this);
    pMainLayout->setContentsMargins(1, 1, 1, 1);
    pMainLayout->setSpacing(0);

    // Title bar.
    widgetVideoViewTitle = makeWidget(this, "widgetVideoViewTitle");
    widgetVideoViewTitle->setFixedHeight(40);
    widgetVideoViewTitle->setAttribute(Qt::WA_StyledBackground);
    widgetVideoViewTitle->setStyleSheet(
        QStringLiteral("#widgetVideoViewTitle { background-color: #262626; }"));
    auto* pTitleLayout = new QHBoxLayout(widgetVideoViewTitle);
    pTitleLayout->setContentsMargins(12, 0, 10, 0);
    labelVideoItemName = new QLabel(widgetVideoViewTitle);
    labelVideoItemName->setObjectName(QStringLiteral("labelVideoItemName"));
    labelVideoItemName->setTextFormat(Qt::PlainText);  // a file or camera name, never markup
    // Up to the designed width; in a narrow cell (two side by side) the title takes the room
    // there is and ends in "…" rather than growing past it. Its text never decides its width.
    labelVideoItemName->setMinimumWidth(1);
    labelVideoItemName->setMaximumWidth(kTitleWidth);
    labelVideoItemName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The filter cuts the title anew whenever the label's width or font changes, as the label
    // itself does not shorten its text.
    labelVideoItemName->installEventFilter(this);
    labelVideoItemName->setStyleSheet(QStringLiteral("font-size: 16px;"));
    btnCloseVideoView = makeButton(widgetVideoViewTitle, "btnCloseVideoView", 20, 20);
    btnCloseVideoView->setIcon(icon(QStringLiteral("closure.png")));
    btnCloseVideoView->setIconSize(QSize(16, 16));
    // The title takes the room up to its width; what is left stays between it and the button.
    pTitleLayout->addWidget(labelVideoItemName, 1);
    pTitleLayout->addStretch(0);
    pTitleLayout->addWidget(btnCloseVideoView);
    pMainLayout->addWidget(widgetVideoViewTitle);

    // Side strips and the page stack.
    auto* pMiddleLayout = new QHBoxLayout;
    pMiddleLayout->setContentsMargins(0, 0, 0, 0);
    pMiddleLayout->setSpacing(0);
    widgetScaleLeft = makeWidget(this, "widgetScaleLeft");
    widgetScaleLeft->setFixedWidth(24);
    btnScaleLeft = makeButton(widgetScaleLeft, "btnScaleLeft", 23, 62);
    btnScaleLeft->setIcon(icon(QStringLiteral("left1.png")));
    btnScaleLeft->setIconSize(QSize(23, 62));
    auto* pLeftLayout = new QVBoxLayout(widgetScaleLeft);
    pLeftLayout->setContentsMargins(0, 0, 0, 0);
    pLeftLayout->addWidget(btnScaleLeft, 0, Qt::AlignCenter);
    widgetScaleRight = makeWidget(this, "widgetScaleRight");
    widgetScaleRight->setFixedWidth(24);
    btnScaleRight = makeButton(widgetScaleRight, "btnScaleRight", 23, 62);
    btnScaleRight->setIcon(icon(QStringLiteral("right1.png")));
    btnScaleRight->setIconSize(QSize(23, 62));
    auto* pRightLayout = new QVBoxLayout(widgetScaleRight);
    pRightLayout->setContentsMargins(0, 0, 0, 0);
    pRightLayout->addWidget(btnScaleRight, 0, Qt::AlignCenter);

    stackedWidgetCameraView = new QStackedWidget(this);
    stackedWidgetCameraView->setObjectName(QStringLiteral("stackedWidgetCameraView"));
    stackedWidgetCameraView->setMinimumSize(kMinViewSize);

    pagePhotoView = makeWidget(stackedWidgetCameraView, "pagePhotoView");
    widgetNoCameraView = makeWidget(pagePhotoView, "widgetNoCameraView");
    setFittingSize(widgetNoCameraView);
    widgetNoCameraView->setCursor(Qt::PointingHandCursor);
    labelNoCameraViewIcon = new QLabel(widgetNoCameraView);
    labelNoCameraViewIcon->setObjectName(QStringLiteral("labelNoCameraViewIcon"));
    labelNoCameraViewIcon->setFixedSize(40, 40);
    labelNoCameraViewIcon->setScaledContents(true);
    labelNoCameraViewIcon->setPixmap(
        QPixmap(QString::fromLatin1(kIconDir) + QStringLiteral("add_contrast.png")));
    labelNoCameraViewText = new QLabel(widgetNoCameraView);
    labelNoCameraViewText->setObjectName(QStringLiteral("labelNoCameraViewText"));
    labelNoCameraViewText->setAlignment(Qt::AlignCenter);
    auto* pEmptyLayout = new QVBoxLayout(widgetNoCameraView);
    pEmptyLayout->addStretch();
    pEmptyLayout->addWidget(labelNoCameraViewIcon, 0, Qt::AlignHCenter);
    pEmptyLayout->addWidget(labelNoCameraViewText, 0, Qt::AlignHCenter);
    pEmptyLayout->addStretch();
    auto* pPhotoPageLayout = new QVBoxLayout(pagePhotoView);
    pPhotoPageLayout->setContentsMargins(0, 0, 0, 0);
    pPhotoPageLayout->addWidget(widgetNoCameraView, 0, Qt::AlignCenter);

    pageCameraView = makeWidget(stackedWidgetCameraView, "pageCameraView");
    gvCameraView = new QCameraGraphicsView(pageCameraView);
    gvCameraView->setObjectName(QStringLiteral("gvCameraView"));
    gvCameraView->setFrameShape(QFrame::NoFrame);
    setFittingSize(gvCameraView);
    auto* pCameraPageLayout = new QVBoxLayout(pageCameraView);
    pCameraPageLayout->setContentsMargins(0, 0, 0, 0);
    pCameraPageLayout->addWidget(gvCameraView, 0, Qt::AlignCenter);

    pageVideoView = makeWidget(stackedWidgetCameraView, "pageVideoView");
    gvVideoView = new QCameraGraphicsView(pageVideoView);
    gvVideoView->setObjectName(QStringLiteral("gvVideoView"));
    gvVideoView->setFrameShape(QFrame::NoFrame);
    setFittingSize(gvVideoView);
    auto* pVideoPageLayout = new QVBoxLayout(pageVideoView);
    pVideoPageLayout->setContentsMargins(0, 0, 0, 0);
    pVideoPageLayout->addWidget(gvVideoView, 0, Qt::AlignCenter);

    // The order of these three calls fixes the page numbers that the rest of the class uses as
    // plain numbers: 0 for the empty or unreadable cell, 1 for the camera picture or a photo, 2
    // for a video. signal_fullScreen also passes the number on.
    stackedWidgetCameraView->addWidget(pagePhotoView);
    stackedWidgetCameraView->addWidget(pageCameraView);
    stackedWidgetCameraView->addWidget(pageVideoView);
    stackedWidgetCameraView->setCurrentIndex(0);

    pMiddleLayout->addWidget(widgetScaleLeft);
    pMiddleLayout->addWidget(stackedWidgetCameraView, 1);
    pMiddleLayout->addWidget(widgetScaleRight);
    pMainLayout->addLayout(pMiddleLayout, 1);

    // Player and full-screen area.
    widgetFullScreen = makeWidget(this, "widgetFullScreen");
    widgetFullScreen->setFixedHeight(152);
    auto* pBottomLayout = new QVBoxLayout(widgetFullScreen);
    pBottomLayout->setContentsMargins(0, 0, 0, 0);
    pBottomLayout->setSpacing(0);
    widgetPlayerArea = makeWidget(widgetFullScreen, "widgetPlayerArea");
    widgetPlayerArea->setFixedHeight(119);
    auto* pPlayerLayout = new QVBoxLayout(widgetPlayerArea);
    pPlayerLayout->setContentsMargins(12, 8, 12, 0);
    pPlayerLayout->setSpacing(8);
    auto* pSliderLayout = new QHBoxLayout;
    labelTimeCurrent = new QLabel(widgetPlayerArea);
    labelTimeCurrent->setObjectName(QStringLiteral("labelTimeCurrent"));
    labelTimeCurrent->setFixedSize(65, 16);
    sliderVideoPlayer = new QSlider(Qt::Horizontal, widgetPlayerArea);
    sliderVideoPlayer->setObjectName(QStringLiteral("sliderVideoPlayer"));
    sliderVideoPlayer->setFixedHeight(24);
    sliderVideoPlayer->setValue(0);
    sliderVideoPlayer->setStyleSheet(QStringLiteral(
        "QSlider::groove:horizontal { height: 4px; background: #3C3C3C; border-radius: 2px; }"
        "QSlider::sub-page:horizontal { background: #005FFC; border-radius: 2px; }"
        "QSlider::handle:horizontal { image: url(:/icon/image/icon/player_slider.png);"
        " width: 16px; margin: -6px 0; }"));
    labelTimeTotal = new QLabel(widgetPlayerArea);
    labelTimeTotal->setObjectName(QStringLiteral("labelTimeTotal"));
    labelTimeTotal->setFixedSize(65, 16);
    labelTimeTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pSliderLayout->addWidget(labelTimeCurrent);
    pSliderLayout->addWidget(sliderVideoPlayer, 1);
    pSliderLayout->addWidget(labelTimeTotal);
    pPlayerLayout->addLayout(pSliderLayout);
    auto* pButtonLayout = new QHBoxLayout;
    pButtonLayout->setSpacing(24);
    btnPlayPrevious = makeButton(widgetPlayerArea, "btnPlayPrevious", 24, 24);
    btnPlayPrevious->setIcon(icon(QStringLiteral("player_last.png")));
    btnPlayPrevious->setIconSize(QSize(24, 24));
    btnPlay = makeButton(widgetPlayerArea, "btnPlay", 47, 47);
    btnPlay->setIcon(playerIcon(QStringLiteral("player_play.png")));
    btnPlay->setIconSize(QSize(56, 56));
    btnPlayNext = makeButton(widgetPlayerArea, "btnPlayNext", 24, 24);
    btnPlayNext->setIcon(icon(QStringLiteral("player_next.png")));
    btnPlayNext->setIconSize(QSize(24, 24));
    btnPlaySpeed = makeButton(widgetPlayerArea, "btnPlaySpeed", 29, 24);
    pButtonLayout->addStretch();
    pButtonLayout->addWidget(btnPlayPrevious);
    pButtonLayout->addWidget(btnPlay);
    pButtonLayout->addWidget(btnPlayNext);
    pButtonLayout->addWidget(btnPlaySpeed);
    pButtonLayout->addStretch();
    pPlayerLayout->addLayout(pButtonLayout);
    pPlayerLayout->addStretch();

    widgetFullScreenArea = makeWidget(widgetFullScreen, "widgetFullScreenArea");
    widgetFullScreenArea->setFixedHeight(32);
    auto* pFullLayout = new QHBoxLayout(widgetFullScreenArea);
    pFullLayout->setContentsMargins(0, 0, 4, 0);
    btnFullScreen = makeButton(widgetFullScreenArea, "btnFullScreen", 32, 32);
    btnFullScreen->setIcon(icon(QStringLiteral("fullscreen.png")));
    btnFullScreen->setIconSize(QSize(24, 24));
    pFullLayout->addStretch();
    pFullLayout->addWidget(btnFullScreen);
    pBottomLayout->addWidget(widgetPlayerArea);
    pBottomLayout->addWidget(widgetFullScreenArea);
    pMainLayout->addWidget(widgetFullScreen);

    // Last, because it writes texts into widgets that have to exist by then.
    retranslateUi();
}

void QVideoViewWidget::retranslateUi() {
    setWindowTitle(QStringLiteral("QVideoViewWidget"));
    // Default texts only. The title, the total time and the speed written here are replaced again
    // by changeEvent after a language change; the empty page's text is chosen from the state right
    // away.
    labelVideoItemName->setText(tr("RV227 Camera"));
    labelNoCameraViewText->setText(m_bIsUnreadableShown ? unreadableFileText()
                                                        : tr("添加对比素材"));
    labelTimeCurrent->setText(tr("00:00:00"));
    labelTimeTotal->setText(tr("00:00:00"));
    btnPlaySpeed->setText(tr("1X"));
}

void QVideoViewWidget::init() {
    // Comes before the connections because Qt can pass an argument through a queued connection
    // only when its type is registered.
    registerDeviceMetaTypes();
    connect(gvCameraView, &QCameraGraphicsView::signal_mouseMovePoint, this,
            &QVideoViewWidget::slot_mouseMovePoint);
    connect(gvCameraView, &QCameraGraphicsView::signal_mousePressed, this,
            &QVideoViewWidget::slot_mousePressed);
    connect(gvCameraView, &QCameraGraphicsView::signal_mouseReleased_Left, this,
            &QVideoViewWidget::slot_mouseReleased_Left);
    connect(gvCameraView, &QCameraGraphicsView::signal_mouseReleased_Right, this,
            &QVideoViewWidget::slot_mouseReleased_Right);
    connect(gvCameraView, &QCameraGraphicsView::signal_setTempValueByPhoto, this,
            &QVideoViewWidget::slot_setTempValueByPhoto);
    connect(gvCameraView, &QCameraGraphicsView::signal_addItem, this,
            &QVideoViewWidget::slot_addItem);
    connect(gvCameraView, &QCameraGraphicsView::signal_removeItem, this,
            &QVideoViewWidget::slot_removeItemFromScene);
    // Signals cross the cell in both directions. What happens to a shape in the view is passed out
    // for the list, and what the list asks for comes in through the cell's slots and goes on to
    // the view through these connections.
    connect(this, &QVideoViewWidget::signal_removeItem, gvCameraView,
            &QCameraGraphicsView::slot_removeItem);
    connect(this, &QVideoViewWidget::signal_removeMoreItem, gvCameraView,
            &QCameraGraphicsView::slot_removeMoreItem);
    connect(this, &QVideoViewWidget::signal_setItemIsSelected, gvCameraView,
            &QCameraGraphicsView::slot_setItemIsSelected);
    connect(gvCameraView, &QCameraGraphicsView::signal_setTempValue, this,
            &QVideoViewWidget::slot_setTempValue);

    connect(btnCloseVideoView, &QPushButton::clicked, this,
            &QVideoViewWidget::on_btnCloseVideoView_clicked);
    connect(btnFullScreen, &QPushButton::clicked, this,
            &QVideoViewWidget::on_btnFullScreen_clicked);
    connect(btnScaleLeft, &QPushButton::clicked, this, &QVideoViewWidget::on_btnScaleLeft_clicked);
    connect(btnScaleRight, &QPushButton::clicked, this,
            &QVideoViewWidget::on_btnScaleRight_clicked);
    connect(btnPlaySpeed, &QPushButton::clicked, this, &QVideoViewWidget::on_btnPlaySpeed_clicked);

    // A label and a plain widget have no clicked signal, so presses on the empty page are caught
    // by eventFilter. The full-screen button is watched as well, for its tooltip.
    labelNoCameraViewIcon->installEventFilter(this);
    widgetNoCameraView->installEventFilter(this);
    btnFullScreen->installEventFilter(this);

    // Created without a parent, so the destructor decides when it goes: before the frame copy and
    // the correction snapshot that it reads. Requests and answers travel over the two connections
    // that follow.
    m_pTempValueThread = new TempValueThread;
    connect(this, &QVideoViewWidget::signal_getTempValue, m_pTempValueThread,
            &TempValueThread::slot_getTempValue);
    connect(m_pTempValueThread, &TempValueThread::signal_setTempValueData, this,
            &QVideoViewWidget::slot_setTempValueData);

    // The trailing brackets zero the buffer. Zeros are not a measurement; m_bIsHaveTempData tells
    // whether a photo's frame is in it.
    m_pTempData = new uint8_t[kFrameBytes]();

    sliderVideoPlayer->setEnabled(false);
    // Without tracking, a drag changes the slider's position but not its value until the release.
    // sliderMoved is still sent, and slot_sliderMoved brings the value along itself.
    sliderVideoPlayer->setTracking(false);
    connect(sliderVideoPlayer, &QSlider::sliderMoved, this, &QVideoViewWidget::slot_sliderMoved);
    connect(sliderVideoPlayer, &QSlider::sliderPressed, this,
            &QVideoViewWidget::slot_sliderPressed);
    connect(sliderVideoPlayer, &QSlider::sliderReleased, this,
            &QVideoViewWidget::slot_sliderReleased);

    m_pVideoPlayer = new QVideoPlayer(m_bIsPlayer);
    connect(m_pVideoPlayer, &QVideoPlayer::signal_sendVideoTime, this,
            &QVideoViewWidget::slot_setVideoTime);
    connect(m_pVideoPlayer, &QVideoPlayer::signal_sendVideoFrameData, this,
            &QVideoViewWidget::slot_sendVideoFrameData);
    connect(m_pVideoPlayer, &QVideoPlayer::signal_sendPlayFinish, this,
            &QVideoViewWidget::slot_sendPlayFinish);
    connect(btnPlayPrevious, &QPushButton::clicked, this,
            &QVideoViewWidget::slot_btnPlayPrevious_clicked);
    connect(btnPlayNext, &QPushButton::clicked, this, &QVideoViewWidget::slot_btnPlayNext_clicked);
    connect(btnPlay, &QPushButton::clicked, this, &QVideoViewWidget::slot_btnPlay_clicked);
    connect(this, &QVideoViewWidget::signal_encodeFrame, m_pVideoPlayer,
            &QVideoPlayer::slot_encodeFrame);
    connect(m_pVideoPlayer, &QVideoPlayer::signal_recordFailed, this,
            &QVideoViewWidget::recordSetUpFailed);
    connect(m_pVideoPlayer, &QVideoPlayer::signal_recordFinished, this,
            &QVideoViewWidget::recordFinished);

    labelTimeCurrent->setText(QStringLiteral("00:00:00"));
    labelTimeTotal->setText(QStringLiteral("00:00:00"));
    btnFullScreen->setToolTip(tr("全屏"));

    // In a cell without the menu the dialog pointer stays null, which is why the methods that use
    // the dialog test it first.
    if (!m_bIsHideVideoMenu) {
        m_pVideoMenuDialog = new QVideoMenuDialog(this);
        connect(m_pVideoMenuDialog, &QVideoMenuDialog::signal_takePhoto, this,
                &QVideoViewWidget::slot_takePhoto);
        connect(m_pVideoMenuDialog, &QVideoMenuDialog::signal_record, this,
                &QVideoViewWidget::slot_record);
        connect(m_pVideoMenuDialog, &QVideoMenuDialog::signal_openShutter, this,
                &QVideoViewWidget::slot_openShutter);
        connect(m_pVideoMenuDialog, &QVideoMenuDialog::signal_switchRange, this,
                &QVideoViewWidget::slot_switchRange);
    }
}

// ---- simple operations --------------------------------------------------------------------------

int QVideoViewWidget::getTempRange() const {
    // Without a menu the answer is 1, the same range a new menu starts with.
    return m_pVideoMenuDialog != nullptr ? m_pVideoMenuDialog->getTempRange() : 1;
}

void QVideoViewWidget::resetTemperatureUnit(int nTempUnitType) {
    if (m_pVideoMenuDialog != nullptr) {
        m_pVideoMenuDialog->setTempRangeText(nTempUnitType);
    }
}

void QVideoViewWidget::setTempRange(int nRange) {
    if (m_pVideoMenuDialog != nullptr) {
        m_pVideoMenuDialog->setTempRange(nRange);
    }
}

void QVideoViewWidget::setCloseBtnVisible(bool bIsVisible) {
    btnCloseVideoView->setVisible(bIsVisible);
}

void QVideoViewWidget::setScaleLeftBtnVisible(bool bIsVisible) {
    btnScaleLeft->setVisible(bIsVisible);
}

void QVideoViewWidget::setScaleRightBtnVisible(bool bIsVisible) {
    btnScaleRight->setVisible(bIsVisible);
}

void QVideoViewWidget::setFullScreenBtnVisible(bool bIsVisible) {
    // The wish is remembered apart from what is shown. With the button offered, an unreadable file
    // hides it, and setEmptyPageText(false) brings it back by passing the remembered wish in
    // again.
    m_bIsFullScreenOffered = bIsVisible;
    btnFullScreen->setVisible(bIsVisible && !m_bIsUnreadableShown);
}

void QVideoViewWidget::setScaleBtnIcon(int nDirection, bool bIsCollapsed) {
    // Direction 0 is the left strip and 1 the right one; any other number changes nothing.
    if (nDirection == 0) {
        btnScaleLeft->setIcon(
            icon(bIsCollapsed ? QStringLiteral("left2.png") : QStringLiteral("left1.png")));
    } else if (nDirection == 1) {
        btnScaleRight->setIcon(
            icon(bIsCollapsed ? QStringLiteral("right2.png") : QStringLiteral("right1.png")));
    }
}

void QVideoViewWidget::setPlayerAreaVisible(bool bIsVisible) {
    // The area's 120 and the full-screen strip's 32 make the 152 of the whole. With the player
    // hidden the strip alone remains, so the full-screen button keeps its place at the bottom.
    widgetPlayerArea->setFixedHeight(bIsVisible ? 120 : 0);
    widgetPlayerArea->setVisible(bIsVisible);
    widgetFullScreen->setFixedHeight(bIsVisible ? 152 : 32);
}

void QVideoViewWidget::setPlayPreviousNextStatus(int nStatus) {
    bool bPrevious = false;
    bool bNext = false;
    // 0 disables both buttons, 1 leaves only next, 2 leaves both and 3 leaves only previous. An
    // unknown status returns before the buttons are touched, so they keep their last state.
    switch (nStatus) {
        case 0:
            break;
        case 1:
            bNext = true;
            break;
        case 2:
            bPrevious = true;
            bNext = true;
            break;
        case 3:
            bPrevious = true;
            break;
        default:
            return;
    }
    btnPlayPrevious->setEnabled(bPrevious);
    btnPlayPrevious->setIcon(icon(bPrevious ? QStringLiteral("player_last.png")
                                            : QStringLiteral("player_last_disable.png")));
    btnPlayNext->setEnabled(bNext);
    btnPlayNext->setIcon(icon(bNext ? QStringLiteral("player_next.png")
                                    : QStringLiteral("player_next_disable.png")));
}

void QVideoViewWidget::setVideoItemName(QString sName) {
    // The whole name is kept because the label may hold only part of it; each later cut starts
    // from this text and not from what is shown.
    m_sVideoItemName = sName;
    showVideoItemName();
}

void QVideoViewWidget::showVideoItemName() {
    // Measured against the label's present width, so a name set before the layout has given the
    // label its room may be cut too short; the resize that follows calls this again. The new text
    // cannot cause another resize, since the label's size policy ignores its text.
    const QString sShown = labelVideoItemName->fontMetrics().elidedText(
        m_sVideoItemName, Qt::ElideRight, labelVideoItemName->contentsRect().width());
    labelVideoItemName->setText(sShown);
    // The whole name where it is cut; a whole title needs none (an old one would name another
    // file).
    labelVideoItemName->setToolTip(sShown == m_sVideoItemName ? QString()
                                                              : plainToolTip(m_sVideoItemName));
}

void QVideoViewWidget::resetItemCounters() {
    // A counter holds the number the next shape of its kind will get, so 1 means that there is
    // none yet.
    std::fill(std::begin(m_nItemIndex), std::end(m_nItemIndex), 1);
}

void QVideoViewWidget::clearVideoView() {
    // Answers and waiting frames of the old content are given up first, so they cannot set the
    // ruler for what is shown next. Closing the document here also means that nothing can be saved
    // until a photo is opened again, and callers set their own title after this call.
    discardTempValueRequests();
    m_photo.close();
    setEmptyPageText(false);
    setVideoItemName(tr("对比分析"));
    gvCameraView->clearItems();
    // After clearItems, so that the counters end at 1 even if the clearing reports shapes one by
    // one and lowers them on the way.
    resetItemCounters();
}

void QVideoViewWidget::stopVideo() {
    m_pVideoPlayer->StopPlay();
    // Gives pictures that the player has already sent time to arrive. Once the status is 0,
    // slot_sendVideoFrameData drops any that come later.
    EventLoopWait::wait(kPlayerWaitMs);
    sliderVideoPlayer->setEnabled(false);
    m_nPlayStatus = 0;
    btnPlay->setIcon(playerIcon(QStringLiteral("player_play.png")));
}

// ---- drawing modes -----------------------------------------------------------------------------

void QVideoViewWidget::resetDrawing() {
    // The order of the tests follows what each mode leaves behind: the cursor's temperature label
    // for mode 6, vertices and edges for a polygon, one preview shape for modes 2 to 4. The mode
    // number itself may be cleared only after that, since the cleanup depends on it.
    if (m_nDrawMode == 6) {
        gvCameraView->removeCursorTempValueItem();
    }
    // A shape being drawn is discarded, with every vertex and edge of a polygon.
    if (m_nPolygonPointCount > 0 || !m_vPolygonPoint.isEmpty()) {
        gvCameraView->removeTempPolygonItem();
        m_nPolygonPointCount = 0;
        m_vPolygonPoint.clear();
    }
    if (m_bIsDrawing) {
        switch (m_nDrawMode) {
            case 2:
                gvCameraView->removeTempLineItem();
                break;
            case 3:
                gvCameraView->removeTempRectItem();
                break;
            case 4:
                gvCameraView->removeTempEllipseItem();
                break;
            default:
                break;
        }
    }
    gvCameraView->viewport()->setCursor(Qt::ArrowCursor);
    m_nDrawMode = 0;
    m_bIsDrawing = false;
}

void QVideoViewWidget::setMoveMode() {
    resetDrawing();
    // Shapes can be picked up and changed only in this mode, which is mode 0 after resetDrawing.
    gvCameraView->setItemsEditStatus(true);
}

void QVideoViewWidget::enterDrawMode(int nMode) {
    // Modes are 1 point, 2 line, 3 rectangle, 4 circle, 5 polygon and 6 temperature at the cursor.
    // The old mode is ended first, and because that resets cursor and mode, the new values have to
    // be written after it.
    resetDrawing();
    gvCameraView->viewport()->setCursor(Qt::CrossCursor);
    m_nDrawMode = nMode;
    // Keeps a press meant to start a new shape from taking hold of one that lies under the
    // pointer.
    gvCameraView->setItemsEditStatus(false);
}

void QVideoViewWidget::setDrawPointMode() {
    enterDrawMode(1);
}

void QVideoViewWidget::setDrawLineMode() {
    enterDrawMode(2);
}

void QVideoViewWidget::setDrawRectangleMode() {
    enterDrawMode(3);
}

void QVideoViewWidget::setDrawCircleMode() {
    enterDrawMode(4);
}

void QVideoViewWidget::setDrawPolygonMode() {
    enterDrawMode(5);
}

void QVideoViewWidget::setTrackMode() {
    resetDrawing();
    m_nDrawMode = 6;
    // Set without a press: slot_mouseMovePoint ignores moves while this is false, and in this mode
    // the pointer is followed from the first move on.
    m_bIsDrawing = true;
    gvCameraView->setItemsEditStatus(false);
}

// ---- geometry rules ----------------------------------------------------------------------------

int QVideoViewWidget::circleRadius(QPoint start, QPoint point, double fSceneWidth,
                                   double fSceneHeight) {
    // For a scene of 288 by 384, a start at (30,100) and the pointer at (70,130) the distance is
    // 50, but the left edge is only 30 away, so the radius is 30. A start on an edge gives 0,
    // which the callers treat as no circle.
    const double dx = double(point.x()) - start.x();
    const double dy = double(point.y()) - start.y();
    int nRadius = ThermalFrame::truncCoord(std::sqrt(dx * dx + dy * dy));
    // The circle stays inside the scene: the nearest of the four edges bounds it.
    const int nEdges[] = {start.x(), ThermalFrame::truncCoord(fSceneWidth - start.x()), start.y(),
                          ThermalFrame::truncCoord(fSceneHeight - start.y())};
    for (int nEdge : nEdges) {
        nRadius = std::min(nRadius, nEdge);
    }
    return nRadius;
}

QRect QVideoViewWidget::spannedRect(QPoint start, QPoint point) {
    // A drag along one axis spans no area and gives a null rectangle, which the callers recognise
    // with isEmpty.
    if (start.x() == point.x() || start.y() == point.y()) {
        return QRect();
    }
    // Sorting the corners makes the result the same for any drag direction. QRect counts both
    // corners as inside, so (10,20) to (30,50) is 21 wide and 31 high.
    return QRect(QPoint(std::min(start.x(), point.x()), std::min(start.y(), point.y())),
                 QPoint(std::max(start.x(), point.x()), std::max(start.y(), point.y())));
}

bool QVideoViewWidget::isPolygonHasPixel(const QPolygonF& polygon) {
    const QRectF bounds = polygon.boundingRect();
    // Rounded outward so that no whole-number point of the outline's box is left out. The scan
    // stops at the first such point inside the polygon; a sliver that passes between the points
    // has none and counts as empty. With the odd-even rule, an area that the outline encloses
    // twice counts as outside.
    const int nLeft = ThermalFrame::truncCoord(std::floor(bounds.left()));
    const int nRight = ThermalFrame::truncCoord(std::ceil(bounds.right()));
    const int nTop = ThermalFrame::truncCoord(std::floor(bounds.top()));
    const int nBottom = ThermalFrame::truncCoord(std::ceil(bounds.bottom()));
    for (int x = nLeft; x <= nRight; ++x) {
        for (int y = nTop; y <= nBottom; ++y) {
            if (polygon.containsPoint(QPointF(x, y), Qt::OddEvenFill)) {
                return true;
            }
        }
    }
    return false;
}

// ---- mouse -------------------------------------------------------------------------------------

void QVideoViewWidget::endDrawing() {
    // Cleared before the signal, so that a setMoveMode called in answer finds no shape in progress
    // to take away. The draw mode itself is not changed here; setMoveMode is what brings it back
    // to 0.
    m_bIsDrawing = false;
    emit signal_setMove();
    gvCameraView->setItemsEditStatus(true);
}

void QVideoViewWidget::finishPolygon() {
    const int nId = m_nItemIndex[Shape_Polygon];
    bool bAdded = false;
    // Two vertices cannot enclose an area. The tests that follow go from cheap to costly, with the
    // scan for a measurable point last.
    if (m_nPolygonPointCount >= 3) {
        const QRectF bounds = m_vPolygonPoint.boundingRect();
        // Vertices on one line enclose nothing to measure.
        if (!bounds.isNull() && bounds.width() != 0 && bounds.height() != 0 &&
            doubleArea(m_vPolygonPoint) != 0 && isPolygonHasPixel(m_vPolygonPoint)) {
            gvCameraView->addPolygonItem(nId, m_vPolygonPoint, true);
            bAdded = true;
        }
    }
    if (!bAdded) {
        // A rejected polygon leaves no trace: its edges are removed and the counter is not raised,
        // so the next polygon gets the same number.
        gvCameraView->removeTempPolygonItem();
    }
    // Emptied before endDrawing, since resetDrawing would take leftover vertices for an unfinished
    // polygon and remove its items.
    m_nPolygonPointCount = 0;
    m_vPolygonPoint.clear();
    endDrawing();
}

void QVideoViewWidget::slot_mousePressed(QPoint point) {
    switch (m_nDrawMode) {
        case 0:
            m_bIsDrawing = false;
            return;
        case 1:
            // A point is complete at the press. The release that follows finds mode 1 and only
            // ends the drawing.
            gvCameraView->addPointItem(m_nItemIndex[Shape_Point], point, true);
            m_bIsDrawing = false;
            break;
        case 2:
        case 3:
        case 4:
            m_bIsDrawing = true;
            break;
        case 5:
            // The first vertex has no edge yet, so it is only remembered, and the other cells are
            // told to give up a polygon of theirs. Each later press fixes the edge from the
            // previous vertex to this one.
            if (m_nPolygonPointCount == 0) {
                m_pointPolygonLast = point;
                m_bIsDrawing = true;
                emit signal_setOtherStopDrawPolygon();
            } else {
                gvCameraView->setDrawLine(m_pointPolygonLast, point, true);
                m_pointPolygonLast = point;
            }
            ++m_nPolygonPointCount;
            m_vPolygonPoint.append(point);
            if (m_nPolygonPointCount >= kMaxPolygonPoints) {
                finishPolygon();
            }
            break;
        default:
            break;
    }
    // The fixed end of a line, the first corner of a rectangle or the centre of a circle; moves
    // and the release are measured from here.
    m_pointStart = point;
}

void QVideoViewWidget::slot_mouseMovePoint(QPoint point, MouseOutViewType eMouseOutViewType) {
    // Nothing is previewed in modes 0 and 1, nor in the others until a press (or track mode) has
    // set the flag.
    if (!m_bIsDrawing || m_nDrawMode <= 1) {
        return;
    }
    const QRectF scene = gvCameraView->getScene()->sceneRect();
    switch (m_nDrawMode) {
        case 2:
            // The last argument tells a preview (false) from the finished shape (true). A preview
            // uses the number the finished shape will get, and the counter stays as it is until
            // the view reports the shape.
            gvCameraView->addLineItem(m_nItemIndex[Shape_Line], m_pointStart, point, false);
            break;
        case 3: {
            const QRect rect = spannedRect(m_pointStart, point);
            if (rect.isEmpty()) {
                // When the drag collapses to a line, the preview is removed; otherwise the last
                // larger rectangle would stay on screen.
                gvCameraView->removeTempRectItem();
            } else {
                gvCameraView->addRectItem(m_nItemIndex[Shape_Rectangle], QRectF(rect), false);
            }
            break;
        }
        case 4: {
            const int nRadius = circleRadius(m_pointStart, point, scene.width(), scene.height());
            if (nRadius < 1) {
                gvCameraView->removeTempEllipseItem();
            } else {
                gvCameraView->addEllipseItem(m_nItemIndex[Shape_Circle], m_pointStart, nRadius,
                                             false);
            }
            break;
        }
        case 5:
            if (m_nPolygonPointCount > 0) {
                gvCameraView->setDrawLine(m_pointPolygonLast, point, false);
            }
            break;
        case 6:
            // Remembered for the frames that arrive while the mouse rests: they refresh the label
            // at this place.
            m_pointMouse = point;
            m_eMouseOutViewType = eMouseOutViewType;
            // Only a cell without the capture menu that holds a photo's frame measures on the
            // move. In a live cell the value comes with the next frame through showLiveCursorTemp.
            if (m_bIsHideVideoMenu && m_bIsHaveTempData) {
                if (eMouseOutViewType != MouseOut_Inside) {
                    gvCameraView->removeCursorTempValueItem();
                } else {
                    showCursorTemp(point, true, m_pPhotoCorrectTemp.get(), m_pTempData);
                }
            }
            break;
        default:
            break;
    }
}

void QVideoViewWidget::slot_mouseReleased_Left(QPoint point) {
    // Polygons are left out because they grow by presses and end with the right button; track mode
    // has no shape to finish.
    if (m_nDrawMode < 1 || m_nDrawMode > 4) {
        return;
    }
    if (m_nDrawMode >= 2 && !m_bIsDrawing) {
        return;  // the press that started this drag was not in this mode
    }
    const QRectF scene = gvCameraView->getScene()->sceneRect();
    switch (m_nDrawMode) {
        case 2:
            // A click without a drag leaves no line. The same holds for rectangles and circles
            // below, whose previews are removed when nothing can be built from the two points.
            if (point != m_pointStart) {
                gvCameraView->addLineItem(m_nItemIndex[Shape_Line], m_pointStart, point, true);
            } else {
                gvCameraView->removeTempLineItem();
            }
            break;
        case 3:
            if (point == m_pointStart) {
                gvCameraView->removeTempRectItem();
            } else {
                const QRect rect = spannedRect(m_pointStart, point);
                if (!rect.isEmpty()) {
                    gvCameraView->addRectItem(m_nItemIndex[Shape_Rectangle], QRectF(rect), true);
                } else {
                    qDebug() << "rect is null";
                    gvCameraView->removeTempRectItem();
                }
            }
            break;
        case 4: {
            // Computed again from the release point, with the same rule as the preview, so the
            // finished circle is the one last seen for that position.
            const int nRadius = circleRadius(m_pointStart, point, scene.width(), scene.height());
            if (point != m_pointStart && nRadius >= 1) {
                gvCameraView->addEllipseItem(m_nItemIndex[Shape_Circle], m_pointStart, nRadius,
                                             true);
            } else {
                gvCameraView->removeTempEllipseItem();
            }
            break;
        }
        default:
            break;
    }
    // Reached also when the shape was rejected: one press and release ends the drawing either way.
    endDrawing();
}

void QVideoViewWidget::slot_mouseReleased_Right(QPoint point) {
    Q_UNUSED(point);
    // The right button completes a polygon that has at least one vertex; with fewer than three,
    // finishPolygon throws it away.
    if (m_nDrawMode != 5 || m_nPolygonPointCount == 0) {
        return;
    }
    finishPolygon();
}

// ---- shape ids and readouts --------------------------------------------------------------------

void QVideoViewWidget::slot_addItem(int nIndex, HVItemShapeType eHVItemShapeType) {
    // The view's report is what raises the counter, so the number used for the shape is taken and
    // the next one is free. With two lines present the counter stands at 3.
    if (isValidShapeType(eHVItemShapeType)) {
        ++m_nItemIndex[eHVItemShapeType];
    }
    emit signal_addItem(nIndex, eHVItemShapeType);
}

void QVideoViewWidget::slot_removeItemFromScene(int nIndex, HVItemShapeType eHVItemShapeType) {
    // A shape removed in the scene: the counter goes down and the list is told. Numbers close up
    // within a kind, so with three lines, after removing any one of them, the next line gets
    // number 3.
    if (isValidShapeType(eHVItemShapeType)) {
        --m_nItemIndex[eHVItemShapeType];
    }
    emit signal_removeItemFromScene(nIndex, eHVItemShapeType);
}

void QVideoViewWidget::slot_removeItem(int nIndex, HVItemShapeType eHVItemShapeType) {
    // The other way round: the list asks and the scene has to follow. This path lowers the counter
    // itself, so a removal has to take either this one or slot_removeItemFromScene; through both
    // it would be counted twice.
    emit signal_removeItem(nIndex, eHVItemShapeType);
    if (isValidShapeType(eHVItemShapeType)) {
        --m_nItemIndex[eHVItemShapeType];
    }
}

void QVideoViewWidget::slot_removeMoreItem(MapIndexToTempValueItem mapIndexToTempValueItem) {
    // The outer map holds one entry for each group of shapes and the inner one gives their types,
    // so every shape lowers the counter of its own kind once. The view gets the whole set in one
    // signal.
    for (const QMap<int, HVItemShapeType>& items : mapIndexToTempValueItem) {
        for (HVItemShapeType eType : items) {
            if (isValidShapeType(eType)) {
                --m_nItemIndex[eType];
            }
        }
    }
    emit signal_removeMoreItem(mapIndexToTempValueItem);
}

void QVideoViewWidget::slot_setItemIsSelected(int nIndex, HVItemShapeType eHVItemShapeType,
                                              bool bIsSelected) {
    emit signal_setItemIsSelected(nIndex, eHVItemShapeType, bIsSelected);
}

void QVideoViewWidget::slot_setTempValue(int nIndex, HVItemShapeType eHVItemShapeType,
                                         QString sMaxTempValue, QString sMinTempValue,
                                         QString sAverageTempValue) {
    emit signal_setTempValue(nIndex, eHVItemShapeType, sMaxTempValue, sMinTempValue,
                             sAverageTempValue);
}

// ---- temperatures ------------------------------------------------------------------------------

float QVideoViewWidget::getTempValueByPoint(const uint8_t* pTempData, QPoint point,
                                            CorrectTemp* pCorrectTemp) {
    // The point is in sensor coordinates, not in those of the picture; showCursorTemp makes the
    // conversion. The result is in the unit the program shows at this moment.
    return ThermalFrame::temperatureAt(pTempData, point, pCorrectTemp, g_nTempUnitType.load());
}

float QVideoViewWidget::convertTempUnit(int nFromUnit, int nToUnit, float fValue) {
    // Returning early also spares the value the rounding of a conversion there and back.
    if (nFromUnit == nToUnit) {
        return fValue;
    }
    float fCelsius = 0.0f;
    // Goes by way of Celsius: 0 is Celsius, 1 kelvin, 2 Fahrenheit. 300 K becomes 26.85 °C and
    // from there about 80.3 °F. An unknown unit on either side returns the value unchanged.
    switch (nFromUnit) {
        case 0:
            fCelsius = fValue;
            break;
        case 1:
            fCelsius = fValue - 273.15f;
            break;
        case 2:
            fCelsius = (fValue - 32.0f) / 1.8f;
            break;
        default:
            return fValue;
    }
    if (nToUnit < 0 || nToUnit > 2) {
        return fValue;
    }
    return ThermalFrame::celsiusToUnit(fCelsius, nToUnit);
}

QString QVideoViewWidget::formatTime(int64_t nSeconds) {
    return QVideoMenuDialog::formatTime(nSeconds);
}

void QVideoViewWidget::showCursorTemp(QPoint point, bool bClamp, CorrectTemp* pCorrectTemp,
                                      const uint8_t* pTempData) {
    // Worked out anew for each reading, because the scale depends on the scene's width, which
    // changes with the picture shown.
    m_fScale = ThermalFrame::displayScale(gvCameraView->getScene()->sceneRect().width());
    QPoint rotated = ThermalFrame::displayToRotated(QPointF(point), m_fScale);
    if (bClamp) {
        // The picture is shown turned against the sensor, so x is limited by the sensor's height
        // and y by its width. With the limits a pointer on the very edge still reads the nearest
        // pixel; without them such a point may fall outside the frame and leave the label
        // unchanged.
        rotated.setX(std::clamp(rotated.x(), 0, ThermalFrame::kHeight - 1));
        rotated.setY(std::clamp(rotated.y(), 0, ThermalFrame::kWidth - 1));
    }
    const QPoint sensor = ThermalFrame::rotatedToSensor(rotated);
    qDebug() << "before:" << rotated.x() << rotated.y();
    if (!ThermalFrame::isInFrame(sensor.x(), sensor.y())) {
        return;  // outside the frame the label stays as it is
    }
    const float fTemp = getTempValueByPoint(pTempData, sensor, pCorrectTemp);
    qDebug() << "temp:" << fTemp;
    gvCameraView->setCursorTempValue(QPointF(point), QString::number(fTemp, 'f', 1));
}

void QVideoViewWidget::setCorrectTemp(CorrectTemp* pCorrectTemp) {
    // Only a different camera makes the old answers worthless; setting the same correction again
    // leaves a request under way alone.
    if (pCorrectTemp != m_pDeviceCorrectTemp) {
        discardTempValueRequests();  // answers of the previous camera
    }
    m_pDeviceCorrectTemp = pCorrectTemp;
    gvCameraView->setCorrectTemp(pCorrectTemp);
}

bool QVideoViewWidget::setCameraImage(QImage imageDest, QImage imageSrc) {
    return gvCameraView->setCameraImage(imageDest, imageSrc);
}

void QVideoViewWidget::setCameraTempData(uint8_t* pTempData, CorrectTemp* pCorrectTemp) {
    // The cell takes over the frame: every path below frees it, so the caller must not use or free
    // it afterwards.
    if (pTempData == nullptr) {
        return;
    }
    // If an earlier frame is still being handled, this one is dropped instead of waited for. A
    // live picture soon brings another.
    if (!m_mutexFrame.tryLock()) {
        CameraFrame::freeTempFrame(pTempData);
        return;
    }
    // A correction that comes with the frame wins; otherwise the one set for the device applies,
    // which may be null.
    CorrectTemp* pCorrect = pCorrectTemp != nullptr ? pCorrectTemp : m_pDeviceCorrectTemp.data();
    requestFrameTempValue(pTempData, pCorrect);
    showLiveCursorTemp(pTempData, pCorrect);
    gvCameraView->setTempFrame(pTempData);
    CameraFrame::freeTempFrame(pTempData);
    m_mutexFrame.unlock();
}

void QVideoViewWidget::showLiveCursorTemp(const uint8_t* pTempData, CorrectTemp* pCorrectTemp) {
    // Called for each live frame, so in track mode the reading follows the temperature even while
    // the mouse does not move.
    if (m_nDrawMode != 6 || pTempData == nullptr) {
        return;
    }
    if (m_eMouseOutViewType != MouseOut_Inside) {
        gvCameraView->removeCursorTempValueItem();
    } else {
        showCursorTemp(m_pointMouse, true, pCorrectTemp, pTempData);
    }
}

void QVideoViewWidget::requestFrameTempValue(const uint8_t* pTempData, CorrectTemp* pCorrectTemp) {
    if (!m_mutexTempValue.tryLock()) {
        return;
    }
    // The worker gets a snapshot because the live correction may be changed while it is still
    // measuring.
    std::unique_ptr<CorrectTemp> pSnapshot =
        pCorrectTemp != nullptr ? pCorrectTemp->Snapshot() : nullptr;
    // At most one request is out. If frames A, B and C arrive while A is being measured, B is
    // kept, C replaces it and C is sent when A's answer comes; B is not measured. The load stays
    // bounded however slow the worker is.
    if (m_bIsGettingTempValue) {
        // Kept, the latest only, and sent once the outstanding request is answered.
        m_vecPendingTempData.assign(pTempData, pTempData + kFrameBytes);
        m_pPendingSnapshot = std::move(pSnapshot);
        m_bHasPendingRequest = true;
    } else {
        sendTempValueRequest(pTempData, std::move(pSnapshot));
    }
    m_mutexTempValue.unlock();
}

void QVideoViewWidget::sendTempValueRequest(const uint8_t* pTempData,
                                            std::unique_ptr<CorrectTemp> pSnapshot) {
    // The worker is done with the previous copy and snapshot: its answer has arrived.
    delete[] m_pTempDataCopy;
    m_pTempDataCopy = new uint8_t[kFrameBytes];
    std::memcpy(m_pTempDataCopy, pTempData, kFrameBytes);
    m_pCorrectSnapshot = std::move(pSnapshot);
    // Set ahead of the signal, so that an answer delivered during the emit would not have its
    // cleared flag overwritten. The pointers sent stay the cell's property.
    m_bIsGettingTempValue = true;
    emit signal_getTempValue(m_pTempDataCopy, m_pCorrectSnapshot.get());
}

void QVideoViewWidget::discardTempValueRequests() {
    // A request already sent cannot be called back, so its answer is marked to be ignored. Its
    // buffers are left alone because the worker may still be reading them; only the waiting frame
    // is thrown away.
    if (m_bIsGettingTempValue) {
        m_bDropTempValueAnswer = true;
    }
    m_bHasPendingRequest = false;
    m_vecPendingTempData.clear();
    m_pPendingSnapshot.reset();
}

void QVideoViewWidget::slot_setTempValueData(float fMaxValue, float fMinValue) {
    m_bIsGettingTempValue = false;
    // Read and cleared before the waiting frame is sent, so the mark hits only the old answer. If
    // the photo changes during a request, the old result arrives and is dropped, the new photo's
    // frame goes out, and its result reaches the ruler.
    const bool bDrop = m_bDropTempValueAnswer;
    m_bDropTempValueAnswer = false;
    if (m_bHasPendingRequest) {
        m_bHasPendingRequest = false;
        // Moved into a local first, so that the members are already empty and ready for another
        // waiting frame when the request goes out. sendTempValueRequest makes its own copy of the
        // bytes.
        const std::vector<uint8_t> pending = std::move(m_vecPendingTempData);
        m_vecPendingTempData.clear();
        sendTempValueRequest(pending.data(), std::move(m_pPendingSnapshot));
    }
    if (!bDrop) {
        emit signal_setIsothermalRuler(fMaxValue, fMinValue, g_nTempUnitType.load());
    }
}

void QVideoViewWidget::slot_setTempValueByPhoto() {
    // Without a photo's frame there are only zeros to measure, so the view's request is ignored.
    if (!m_bIsHaveTempData) {
        return;
    }
    setPhotoTempData(m_pTempData);
}

void QVideoViewWidget::setPhotoTempData(uint8_t* pTempData) {
    if (m_nDrawMode == 6) {
        // Not clamped here: with the pointer outside the picture the label keeps its last reading
        // instead of jumping to the value at the edge.
        showCursorTemp(m_pointMouse, false, m_pPhotoCorrectTemp.get(), pTempData);
    }
    gvCameraView->setTempFrame(pTempData);
    requestFrameTempValue(pTempData, m_pPhotoCorrectTemp.get());
}

// ---- photos ------------------------------------------------------------------------------------

void QVideoViewWidget::setPhotoCorrectTemp(std::unique_ptr<CorrectTemp> pCorrectTemp) {
    // The view never keeps a deleted object; the worker reads snapshots only.
    gvCameraView->setCorrectTemp(nullptr);
    // The view is left without a correction; whoever sets a new one has to hand it to the view
    // once it is ready, as loadPhoto does at its end.
    m_pPhotoCorrectTemp = std::move(pCorrectTemp);
}

bool QVideoViewWidget::readPhoto(const QString& sPath, ThermalPhotoFile::PhotoFileContent& content,
                                 uint8_t* pTempData, PhotoDataParam* pData) {
    // The cell's frame flag follows reads into the cell's own buffer only: reading another file
    // (the source of a save) leaves the shown photo's frame valid.
    const bool bOwnBuffer = pTempData == m_pTempData;
    if (bOwnBuffer) {
        // Lowered before the read, so a failure leaves the cell without a frame that counts as
        // valid.
        m_bIsHaveTempData = false;
    }
    if (pData != nullptr) {
        // The caller's values go in before the read and come back after it; a failed read leaves
        // the caller's structure as it was.
        content.data = *pData;
    }
    const ThermalPhotoFile::ReadError eError = ThermalPhotoFile::readPhotoFile(sPath, content);
    if (eError != ThermalPhotoFile::ReadError::None) {
        const QString sLog = ThermalPhotoFile::readErrorLog(eError, sPath);
        if (!sLog.isEmpty()) {
            qDebug() << sLog;
        }
        return false;
    }
    const QString sSkipped = ThermalPhotoFile::skippedBlocksLog(content, sPath);
    if (!sSkipped.isEmpty()) {
        qDebug() << sSkipped;
    }
    if (pData != nullptr) {
        *pData = content.data;
    }
    if (pTempData != nullptr) {
        std::memcpy(pTempData, content.tempFrame.constData(), kFrameBytes);
    }
    if (bOwnBuffer) {
        m_bIsHaveTempData = true;
    }
    return true;
}

bool QVideoViewWidget::GetImageData(QString sPath, QByteArray& srcImageBytes, uint8_t* pTempData,
                                    QString& sItemJson, PhotoDataParam* pData) {
    // Returns the stored picture's bytes as they are, without decoding them, and sets up no
    // correction. The outputs are written only on success.
    ThermalPhotoFile::PhotoFileContent content;
    if (!readPhoto(sPath, content, pTempData, pData)) {
        return false;
    }
    srcImageBytes = content.srcImageBytes;
    sItemJson = content.sItemJson;
    return true;
}

bool QVideoViewWidget::LoadImageData(QString sPath, QImage& imageSrc, uint8_t* pTempData,
                                     QString& sItemJson, PhotoDataParam* pData) {
    // Unlike GetImageData this decodes the picture and replaces the cell's photo correction. The
    // document is local and closes on return, so the file does not become the photo the cell can
    // save.
    PhotoDocument document;
    if (!loadPhoto(sPath, imageSrc, pTempData, document, pData)) {
        return false;
    }
    sItemJson = document.content().sItemJson;
    return true;
}

bool QVideoViewWidget::loadPhoto(const QString& sPath, QImage& imageSrc, uint8_t* pTempData,
                                 PhotoDocument& document, PhotoDataParam* pData) {
    // The previous photo's correction goes before anything can fail, so its parameters cannot be
    // applied to another file.
    setPhotoCorrectTemp(nullptr);
    const bool bOwnBuffer = pTempData == m_pTempData;
    if (bOwnBuffer) {
        m_bIsHaveTempData = false;
    }
    // The general reason is set in advance and cleared on success; damaged parameters replace it
    // with a sentence of their own.
    m_sReadFailureText = unreadableFileText();
    const ThermalPhotoFile::ReadError eError =
        document.open(sPath, pData != nullptr ? *pData : PhotoDataParam());
    if (eError != ThermalPhotoFile::ReadError::None) {
        const QString sLog = ThermalPhotoFile::readErrorLog(eError, sPath);
        if (!sLog.isEmpty()) {
            qDebug() << sLog;
        }
        if (eError == ThermalPhotoFile::ReadError::DataJsonDamaged) {
            // Its temperatures would be measured with parameters that are not the photo's.
            m_sReadFailureText = tr("照片的测量参数已损坏，无法读取");
        }
        return false;
    }
    const ThermalPhotoFile::PhotoFileContent& content = document.content();
    const QString sSkipped = ThermalPhotoFile::skippedBlocksLog(content, sPath);
    if (!sSkipped.isEmpty()) {
        qDebug() << sSkipped;
    }
    if (content.bItemJsonDamaged) {
        qDebug() << "Photo shapes text damaged, no shape read:" << sPath;
    }
    // The frame is copied only once the picture has decoded.
    const QImage image = ThermalPhotoFile::decodeSourcePicture(content.srcImageBytes);
    if (image.isNull()) {
        qDebug() << "Image loadFromData failed:" << sPath;
        // Closed so that the caller is not left with an open document whose picture cannot be
        // shown.
        document.close();
        return false;
    }
    m_sReadFailureText.clear();
    const PhotoDataParam& data = content.data;
    imageSrc = image;
    if (pData != nullptr) {
        *pData = data;
    }
    if (pTempData != nullptr) {
        std::memcpy(pTempData, content.tempFrame.constData(), kFrameBytes);
    }
    if (!data.sDeviceType.isEmpty()) {
        // Two device types have a correction table here. With any other name, or none, the number
        // stays -1 or is not looked up, and the photo still loads but without a correction object.
        int nDeviceType = -1;
        if (data.sDeviceType == QLatin1String("RV227New")) {
            nDeviceType = 0;
        } else if (data.sDeviceType == QLatin1String("Lx48")) {
            nDeviceType = 1;
        }
        if (nDeviceType >= 0) {
            auto pCorrectTemp = std::make_unique<CorrectTemp>();
            pCorrectTemp->GetTempCorrectTable(nDeviceType);
            pCorrectTemp->SetDistance(data.fCorrectDist);
            pCorrectTemp->SetEmissivity(data.fCorrectEms);
            pCorrectTemp->SetAtmosphericTemp(data.fCorrectTa);
            setPhotoCorrectTemp(std::move(pCorrectTemp));
        }
    }
    if (bOwnBuffer) {
        m_bIsHaveTempData = true;
    }
    // Handed over only when it is completely set up. For a photo without a known device type this
    // passes null.
    gvCameraView->setCorrectTemp(m_pPhotoCorrectTemp.get());
    return true;
}

QImage QVideoViewWidget::scaledSrcImage() const {
    if (m_imageSrc.isNull()) {
        return QImage();
    }
    // Keeps the source's proportions: 240 by 320 in a scene of 288 by 384 grows by 1.2 and fills
    // it. The unscaled source stays as it is, so repeated scaling does not add up its losses.
    const QRectF scene = gvCameraView->getScene()->sceneRect();
    return m_imageSrc.scaled(int(scene.width()), int(scene.height()), Qt::KeepAspectRatio,
                             Qt::SmoothTransformation);
}

QString QVideoViewWidget::photoNotice() const {
    // Empty when no photo is open as well as when its shapes were read whole, so an empty result
    // does not show that a photo is there.
    return m_photo.isOpen() && !m_photo.content().isWhole() ? tr("照片的测量形状未能完整读取")
                                                            : QString();
}

QString QVideoViewWidget::blockText(PhotoDocument::SaveBlock eBlock) {
    switch (eBlock) {
        case PhotoDocument::SaveBlock::NotOpen:
            return tr("文件无法读取，不能保存");
        case PhotoDocument::SaveBlock::ShapesNotRead:
            return tr("照片的测量形状未能完整读取，保存会丢失它们，请另存为");
        case PhotoDocument::SaveBlock::ChangedOnDisk:
            return tr("文件在打开后已被其他程序更改，不能覆盖保存，请另存为");
        // Neither value has a sentence here. Whether a save worked has to be read from SavePhoto's
        // result, not from the text being empty.
        case PhotoDocument::SaveBlock::WriteFailed:
        case PhotoDocument::SaveBlock::None:
            break;
    }
    return QString();
}

QString QVideoViewWidget::saveBlockText(bool bInPlace) const {
    // An open document is not enough: the camera page has to be the one shown, or the user would
    // save something that is not on screen.
    if (!m_photo.isOpen() || stackedWidgetCameraView->currentIndex() != 1) {
        return blockText(PhotoDocument::SaveBlock::NotOpen);
    }
    return blockText(bInPlace ? m_photo.saveInPlaceBlock() : m_photo.saveAsBlock());
}

void QVideoViewWidget::setEmptyPageText(bool bIsUnreadable) {
    // Has to be set before the next call, which reads it to decide whether the full-screen button
    // may be seen. eventFilter reads it too, and ignores presses on the page while it is true.
    m_bIsUnreadableShown = bIsUnreadable;
    // A file that could not be read has nothing to show full screen.
    setFullScreenBtnVisible(m_bIsFullScreenOffered);
    labelNoCameraViewIcon->setVisible(!bIsUnreadable);
    labelNoCameraViewText->setText(bIsUnreadable ? unreadableFileText() : tr("添加对比素材"));
}

void QVideoViewWidget::showEmptyCell() {
    // First, since it closes the document and gives up the requests before the picture, the frame
    // and the correction that belong to them are removed.
    clearVideoView();
    m_imageSrc = QImage();
    m_bIsHaveTempData = false;
    std::memset(m_pTempData, 0, kFrameBytes);
    setPhotoCorrectTemp(nullptr);
    stackedWidgetCameraView->setCurrentIndex(0);
}

void QVideoViewWidget::showUnreadableCell(const QString& sFileName) {
    // Title and text come after this call because emptying the cell writes the default for both.
    showEmptyCell();
    setVideoItemName(sFileName);
    setEmptyPageText(true);
}

bool QVideoViewWidget::showPhoto(QString sFilePath, QString sFileName, PhotoDataParam* pData) {
    if (sFilePath.isEmpty()) {
        return false;
    }
    discardTempValueRequests();
    // Stands in when the caller passes null, so the ruler values can be read below without another
    // test.
    PhotoDataParam localData;
    if (pData == nullptr) {
        pData = &localData;
    }
    std::memset(m_pTempData, 0, kFrameBytes);
    // Opened as a local document: clearVideoView closes m_photo, so the new file may be moved in
    // only after that call. The picture and the frame buffer are not touched by it and can be
    // filled directly.
    PhotoDocument document;
    if (!loadPhoto(sFilePath, m_imageSrc, m_pTempData, document, pData)) {
        // Nothing of the file is shown and nothing can be saved over it; the title stays its own.
        const QString sWhy = m_sReadFailureText;
        showUnreadableCell(sFileName);
        m_sReadFailureText = sWhy;
        return false;
    }
    clearVideoView();
    m_photo = std::move(document);
    const QString sItemJson = m_photo.content().sItemJson;
    gvCameraView->initFlashTimer();
    gvCameraView->setSrcImage(m_imageSrc);
    gvCameraView->setItemsByJson(sItemJson);
    setVideoItemName(sFileName);
    stackedWidgetCameraView->setCurrentIndex(1);
    // Without stored ruler values the plain picture is shown and the page is told that the ruler
    // is not locked. With them no picture is set here; the page gets the two bounds in the unit
    // now shown, so 30 and 20 stored in Celsius go out as 86 and 68 in Fahrenheit.
    if (!pData->bIsUseRuler) {
        gvCameraView->setPhotoImage(m_imageSrc);
        emit signal_setRulerLockStutasByPhotoData(false);
    } else {
        const int nUnit = g_nTempUnitType.load();
        emit signal_setRulerByPhotoData(
            convertTempUnit(pData->nTempUnitIdRuler, nUnit, pData->fMaxTempRuler),
            convertTempUnit(pData->nTempUnitIdRuler, nUnit, pData->fMinTempRuler));
    }
    if (m_bIsHaveTempData) {
        // The ruler's measured range follows later, when the worker has answered. An empty frame
        // is not sent.
        requestFrameTempValue(m_pTempData, m_pPhotoCorrectTemp.get());
    }
    return true;
}

bool QVideoViewWidget::setSelectPhoto(QStringList listFilePath, QStringList listFileName,
                                      PhotoDataParam* pData) {
    // Only the first path of the list is used. Unlike showPhoto, this method sends no ruler
    // signals, and a file that cannot be read leads back to the empty page, where another one can
    // be chosen at once.
    if (listFilePath.isEmpty() || listFilePath.first().isEmpty()) {
        return false;
    }
    discardTempValueRequests();
    PhotoDataParam localData;
    if (pData == nullptr) {
        pData = &localData;
    }
    std::memset(m_pTempData, 0, kFrameBytes);
    PhotoDocument document;
    if (!loadPhoto(listFilePath.first(), m_imageSrc, m_pTempData, document, pData)) {
        // The cell asks for a comparison photo again.
        const QString sWhy = m_sReadFailureText;
        showEmptyCell();
        m_sReadFailureText = sWhy;
        return false;
    }
    clearVideoView();
    m_photo = std::move(document);
    const QString sItemJson = m_photo.content().sItemJson;
    gvCameraView->initFlashTimer();
    gvCameraView->setCameraImage(m_imageSrc, m_imageSrc);
    gvCameraView->setItemsByJson(sItemJson);
    // A missing name falls back to the file's own name, so the title is not left at the default
    // that clearVideoView wrote.
    setVideoItemName(listFileName.isEmpty() ? QFileInfo(listFilePath.first()).fileName()
                                            : listFileName.first());
    stackedWidgetCameraView->setCurrentIndex(1);
    return true;
}

bool QVideoViewWidget::SavePhoto(RulerParam* pRuler, QString sSrcPath, QString sDestPath,
                                 QString* pWrittenPath) {
    // Emptied at the start, so that an early refusal does not leave the path of an earlier save in
    // the caller's string.
    if (pWrittenPath != nullptr) {
        pWrittenPath->clear();
    }
    // Holds the reason for this call only; a text of a previous failure must not explain a new
    // one.
    m_sSaveFailureText.clear();
    // Only the photo the cell shows as read from its file is saved, and only from what was read:
    // the file is never read again, so nothing of another file is mixed in. A source renamed
    // since (by the library) is still the photo shown when its stamp says so.
    if (!m_photo.isOpen() || stackedWidgetCameraView->currentIndex() != 1 ||
        !(m_photo.isPath(sSrcPath) || m_photo.followRename(sSrcPath))) {
        qDebug() << "SavePhoto refused: the cell holds no photo read from" << sSrcPath;
        m_sSaveFailureText = blockText(PhotoDocument::SaveBlock::NotOpen);
        return false;
    }
    PhotoDocument::SaveInput input;
    // Picture and shapes are taken as the view shows them now, so changes made since the photo was
    // opened are saved with it.
    if (!gvCameraView->getSaveImageData(input.displayed, input.sItemJson)) {
        return false;
    }
    if (pRuler != nullptr) {
        input.ruler = *pRuler;
    }
    input.nTempUnit = g_nTempUnitType.load();
    // Saving over the photo shown replaces it; any other destination is a new file.
    const QFileInfo destInfo(sDestPath);
    // Both conditions count: if the photo's file has been deleted meanwhile, its own path is no
    // longer an existing destination and the save goes through saveAs.
    const bool bInPlace = destInfo.exists() && m_photo.isPath(sDestPath);
    QString sLog;
    const PhotoDocument::SaveBlock eBlock =
        bInPlace ? m_photo.saveInPlace(input, &sLog)
                 : m_photo.saveAs(sDestPath, input, pWrittenPath, &sLog);
    if (eBlock != PhotoDocument::SaveBlock::None) {
        m_sSaveFailureText = blockText(eBlock);
        qDebug() << "SavePhoto failed:" << sDestPath << m_sSaveFailureText << sLog;
        return false;
    }
    if (bInPlace && pWrittenPath != nullptr) {
        *pWrittenPath = m_photo.path();
    }
    return true;
}

bool QVideoViewWidget::SavePhoto(RulerParam* pRuler, QString sPath) {
    // Source and destination are the same, which makes this the save over the photo shown as long
    // as its file still exists.
    return SavePhoto(pRuler, sPath, sPath);
}

// ---- isotherm ----------------------------------------------------------------------------------

void QVideoViewWidget::setIsothermal(float fMaxTemp, float fMinTemp) {
    // Always starts from the source picture, so changing the bounds several times does not paint
    // one isotherm over another.
    const QImage scaled = scaledSrcImage();
    if (scaled.isNull()) {
        return;
    }
    if (!m_bIsHaveTempData) {
        gvCameraView->setPhotoImage(scaled);  // without a frame: the plain picture
        return;
    }
    // The temperatures are worked out in the unit now shown, so the two bounds have to be given in
    // that unit as well. The whole frame is computed here and now, not by the worker.
    const std::vector<float> temps = TempValueThread::frameTemperatures(
        m_pTempData, m_pPhotoCorrectTemp.get(), g_nTempUnitType.load());
    gvCameraView->setPhotoImage(TempValueThread::isothermImage(scaled, temps, fMaxTemp, fMinTemp));
}

void QVideoViewWidget::clearIsothermal() {
    const QImage scaled = scaledSrcImage();
    if (!scaled.isNull()) {
        gvCameraView->setPhotoImage(scaled);
    }
}

// ---- video -------------------------------------------------------------------------------------

bool QVideoViewWidget::showVideo(QString sFilePath, QString sFileName, QImage imageFirstFrame) {
    if (sFilePath.isEmpty()) {
        return false;
    }
    // Play stays disabled until the file has been opened; on the failure path it is not enabled
    // again, as there is nothing to play.
    btnPlay->setEnabled(false);
    stopVideo();
    clearVideoView();
    // Nothing of the previous video stays: its picture, its length, its position.
    m_imageFirstFrame = QImage();
    m_sVideoFilePath = sFilePath;
    // Has to come before OpenVideo: the player reports the new length through the same slot, and a
    // zero written afterwards would wipe it out.
    slot_setVideoTime(0);
    if (!m_pVideoPlayer->OpenVideo(m_sVideoFilePath)) {
        // Cut short, damaged or gone: said under its own name, and nothing to play.
        showUnreadableCell(sFileName);
        return false;
    }
    if (!imageFirstFrame.isNull()) {
        gvVideoView->setSceneSize(imageFirstFrame.width(), imageFirstFrame.height());
        gvVideoView->setVideoImage(imageFirstFrame, imageFirstFrame.width(),
                                   imageFirstFrame.height());
    }
    m_imageFirstFrame = imageFirstFrame;
    setVideoItemName(sFileName);
    stackedWidgetCameraView->setCurrentIndex(2);
    btnPlay->setEnabled(true);
    return true;
}

void QVideoViewWidget::slot_btnPlay_clicked() {
    // The mutex is shared with the previous and next buttons, so a click that comes during their
    // wait for the player is ignored.
    if (!m_mutexPlayer.tryLock()) {
        return;
    }
    btnPlay->setEnabled(false);
    // Status 0 is stopped, 1 playing and 2 paused. If the player cannot be set up, the status
    // stays 0 and the next click tries again.
    if (m_nPlayStatus == 0) {
        if (m_pVideoPlayer->InitPlayer(m_nPlaySpeed)) {
            sliderVideoPlayer->setEnabled(true);
            // Set before the player starts, since slot_sendVideoFrameData drops pictures that
            // arrive in any other status.
            m_nPlayStatus = 1;
            m_pVideoPlayer->StartPlay();
            btnPlay->setIcon(playerIcon(QStringLiteral("player_pause.png")));
        }
    } else if (m_nPlayStatus == 1) {
        m_pVideoPlayer->PausePlay();
        btnPlay->setIcon(playerIcon(QStringLiteral("player_play.png")));
        m_nPlayStatus = 2;
    } else {
        m_pVideoPlayer->ResumePlay();
        btnPlay->setIcon(playerIcon(QStringLiteral("player_pause.png")));
        m_nPlayStatus = 1;
    }
    btnPlay->setEnabled(true);
    m_mutexPlayer.unlock();
}

void QVideoViewWidget::slot_btnPlayPrevious_clicked() {
    if (!m_mutexPlayer.tryLock()) {
        return;
    }
    btnPlayPrevious->setEnabled(false);
    m_pVideoPlayer->StopPlay();
    EventLoopWait::wait(kPlayerWaitMs);
    m_nPlayStatus = 0;
    btnPlayPrevious->setEnabled(true);
    // Released before the signal: the page may open and start another video from its handler, and
    // a lock still held would block the play button there. The next button follows the same order.
    m_mutexPlayer.unlock();
    emit signal_playPrevious();
}

void QVideoViewWidget::slot_btnPlayNext_clicked() {
    if (!m_mutexPlayer.tryLock()) {
        return;
    }
    btnPlayNext->setEnabled(false);
    m_pVideoPlayer->StopPlay();
    EventLoopWait::wait(kPlayerWaitMs);
    m_nPlayStatus = 0;
    btnPlayNext->setEnabled(true);
    m_mutexPlayer.unlock();
    emit signal_playNext();
}

void QVideoViewWidget::on_btnPlaySpeed_clicked() {
    if (m_nPlaySpeed == 1) {
        m_nPlaySpeed = 2;
        m_sPlaySpeed = QStringLiteral("2X");
    } else {
        m_nPlaySpeed = 1;
        m_sPlaySpeed = QStringLiteral("1X");
    }
    btnPlaySpeed->setText(m_sPlaySpeed);
    // While stopped there is no player to change; the speed is only remembered and goes to
    // InitPlayer at the next start.
    if (m_nPlayStatus != 0) {
        m_pVideoPlayer->SetVideoSpeed(m_nPlaySpeed);
    }
}

void QVideoViewWidget::slot_setVideoTime(int64_t nTimeStamp) {
    labelTimeCurrent->setText(QStringLiteral("00:00:00"));
    // The length comes in microseconds and is cut to whole seconds: 65400000 gives 65, shown as
    // "00:01:05". A negative length counts as 0, and the slider's upper end is held within the
    // range of an int.
    const int64_t nTotal = std::max<int64_t>(nTimeStamp / 1000000, 0);
    m_sTimeTotal = formatTime(nTotal);
    labelTimeTotal->setText(m_sTimeTotal);
    sliderVideoPlayer->setRange(0, static_cast<int>(std::min<int64_t>(nTotal, INT32_MAX)));
    sliderVideoPlayer->setValue(0);
}

void QVideoViewWidget::slot_sendVideoFrameData(QPixmap pixMap, int nCurrentTime) {
    // Pictures still on their way after a pause, a stop or the start of a drag are dropped; they
    // would pull the slider away from the user's hand.
    if (m_nPlayStatus != 1) {
        return;
    }
    sliderVideoPlayer->setValue(nCurrentTime);
    labelTimeCurrent->setText(formatTime(nCurrentTime));
    gvVideoView->setVideoPixmap(pixMap);
}

void QVideoViewWidget::slot_sliderPressed() {
    if (m_nPlayStatus != 1) {
        return;
    }
    // Changed before the player is paused, so that a picture arriving meanwhile no longer moves
    // the slider.
    m_nPlayStatus = 2;
    m_pVideoPlayer->PausePlay();
    // Kept for a press released without a move, which then seeks to the place it started from.
    m_nSeekPosition = sliderVideoPlayer->value();
    btnPlay->setIcon(playerIcon(QStringLiteral("player_play.png")));
}

void QVideoViewWidget::slot_sliderMoved(int nValue) {
    if (m_nPlayStatus != 2) {
        return;
    }
    m_nSeekPosition = nValue;
    // Needed because tracking is off: without it the slider's value would stay at the old place
    // during the drag. The video itself is not moved until the release.
    sliderVideoPlayer->setValue(nValue);
    labelTimeCurrent->setText(formatTime(nValue));
}

void QVideoViewWidget::slot_sliderReleased() {
    if (m_nPlayStatus != 2) {
        return;
    }
    // Seeks once for the whole drag, then resumes. A drag begun while the video was paused ends
    // here too, so it also starts playing again.
    m_pVideoPlayer->SeekPlay(m_nSeekPosition);
    m_nPlayStatus = 1;
    labelTimeCurrent->setText(formatTime(m_nSeekPosition));
    m_pVideoPlayer->ResumePlay();
    btnPlay->setIcon(playerIcon(QStringLiteral("player_pause.png")));
}

void QVideoViewWidget::slot_sendPlayFinish() {
    // The slider is locked as in a stopped video, because seeking needs a player that InitPlayer
    // has set up.
    sliderVideoPlayer->setEnabled(false);
    m_nPlayStatus = 0;
    btnPlay->setIcon(playerIcon(QStringLiteral("player_play.png")));
    // Opened again for the next play: a file replaced or cut meanwhile is said, as at its open.
    if (!m_pVideoPlayer->OpenVideo(m_sVideoFilePath)) {
        btnPlay->setEnabled(false);
        slot_setVideoTime(0);
        showUnreadableCell(getVideoItemName());
        return;
    }
    if (!m_imageFirstFrame.isNull()) {
        gvVideoView->setVideoImage(m_imageFirstFrame, 240, 320);
    }
}

// ---- capture menu and recording -----------------------------------------------------------------

void QVideoViewWidget::slot_takePhoto() {
    emit signal_takePhoto();
}

void QVideoViewWidget::slot_openShutter() {
    emit signal_openShutter();
}

void QVideoViewWidget::slot_switchRange(int nRange) {
    emit signal_switchRange(nRange);
}

void QVideoViewWidget::slot_record(bool bIsRecording) {
    if (bIsRecording) {
        startRecord();
    } else {
        stopRecord();
    }
}

void QVideoViewWidget::startRecord() {
    // The previous recording's file is finished (and reported) before this one is named.
    m_pVideoPlayer->WaitForRecordFinish();
    const QString sDir = AppPaths::photoDir();
    QDir().mkpath(sDir);
    const QString sWanted =
        QStringLiteral("%1/%2.mp4")
            .arg(sDir, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")));
    // A recording never replaces a file: the next free name is claimed.
    const QString sPath = FreeFileName::createFreeFile(sWanted);
    // The state shared with the rest of the program is set before the recorder starts, so the file
    // counts as being recorded from the moment it may be written to.
    if (!sPath.isEmpty()) {
        g_recordingState.sFilePath = sPath;
        g_recordingState.bIsRecording = true;
    }
    if (sPath.isEmpty() || !m_pVideoPlayer->StartRecord(sPath)) {
        qDebug() << "StartRecord failed:" << sWanted;
        // Both failures end here: no free name, where the path is empty, and a recorder that did
        // not start, where the claimed file is still there and has to be removed.
        abandonRecord(sPath);
        return;
    }
    m_sRecordFilePath = sPath;
    m_nRecordTime = 0;
    m_bIsRecording = true;
    // A coarse timer may be some percent early or late, so ticks are not a measure of time;
    // timerEvent asks the recorder how much it holds.
    m_nRecordTimerId = startTimer(kRecordIntervalMs, Qt::CoarseTimer);
}

void QVideoViewWidget::recordSetUpFailed() {
    // The recorder reports this failure through a signal, which may arrive after the user has
    // already stopped; then stopRecord deals with the end.
    if (!m_bIsRecording) {
        return;
    }
    qDebug() << "StartRecord failed:" << m_sRecordFilePath;
    if (m_nRecordTimerId != 0) {
        killTimer(m_nRecordTimerId);
        m_nRecordTimerId = 0;
    }
    m_pVideoPlayer->StopRecord();  // false: nothing is kept
    abandonRecord(m_sRecordFilePath);
}

void QVideoViewWidget::abandonRecord(const QString& sPath) {
    // Only an empty file, the claimed name that was never written to, is deleted. A file with any
    // content stays.
    if (!sPath.isEmpty() && QFileInfo(sPath).size() == 0) {
        QFile::remove(sPath);
    }
    g_recordingState.sFilePath.clear();
    g_recordingState.bIsRecording = false;
    m_bIsRecording = false;
    if (m_pVideoMenuDialog != nullptr) {
        // Puts the menu back to idle, since it took on the look of a recording before it asked for
        // one.
        m_pVideoMenuDialog->resetRecordStatus();
    }
    emit signal_recordFinish(false);
}

void QVideoViewWidget::stopRecord() {
    // Lowered first, so a tick still to be delivered takes no more pictures.
    m_bIsRecording = false;
    if (m_nRecordTimerId != 0) {
        killTimer(m_nRecordTimerId);
        m_nRecordTimerId = 0;
    }
    // The recorder's thread finishes the file (after a long stall that is many pictures to
    // encode): the window goes on meanwhile, and the file stays the recording's until then.
    m_bIsFinishingRecord = true;
    m_pVideoPlayer->RequestStopRecord();
    if (!m_pVideoPlayer->IsRecordFinishing()) {
        recordFinished(m_pVideoPlayer->StopRecord());  // nothing was running
    }
}

void QVideoViewWidget::recordFinished(bool bIsSuccess) {
    // Lets one stop produce one signal_recordFinish: a second report, or one that belongs to a
    // failed start, finds the flag down.
    if (!m_bIsFinishingRecord) {
        return;
    }
    m_bIsFinishingRecord = false;
    g_recordingState.bIsRecording = false;
    emit signal_recordFinish(bIsSuccess);
}

void QVideoViewWidget::timerEvent(QTimerEvent* event) {
    // Other timers of the widget belong to the base class and are passed on.
    if (m_nRecordTimerId == 0 || event->timerId() != m_nRecordTimerId) {
        QWidget::timerEvent(event);
        return;
    }
    if (!m_bIsRecording) {
        killTimer(m_nRecordTimerId);
        m_nRecordTimerId = 0;
        return;
    }
    const QImage image = gvCameraView->getRecordImage();
    // A tick without a picture sends nothing, but the time below still moves on.
    if (!image.isNull()) {
        emit signal_encodeFrame(image);
    }
    // The time recorded after this tick as the video holds it: a late tick counts the time it
    // missed, so the menu shows what the file will last.
    const RecorderThread* pRecorder = m_pVideoPlayer->Recorder();
    // The maximum keeps the time from running backwards if the recorder reports less than already
    // shown. Without a running recorder one tick counts as 40 ms.
    const int64_t nNext = pRecorder != nullptr && pRecorder->IsRecording()
                              ? std::max(pRecorder->RecordedMs(), m_nRecordTime)
                              : m_nRecordTime + kRecordIntervalMs;
    if (m_pVideoMenuDialog != nullptr) {
        // The time panel appears when the first second is complete, starting at "00:00:00".
        if (m_nRecordTime < 1000 && nNext >= 1000) {
            m_pVideoMenuDialog->showRecordTime();
        }
        const int64_t k = nNext / 1000;
        // The menu is updated only when a full second is crossed. Going from 1960 to 2000 ms gives
        // k = 2 against 1, so the record button is enabled and the menu shows second 1, one less
        // than k.
        if (k > m_nRecordTime / 1000) {
            // A span and not an exact moment: a late tick that jumps from 1900 to 3500 ms steps
            // over second two and still enables the button. From 4000 ms on it is left alone.
            if (nNext >= 2000 && m_nRecordTime < 4000) {
                m_pVideoMenuDialog->setRecordBtnEnabled(true);
            }
            m_pVideoMenuDialog->setRecordTime(static_cast<int>(k - 1));
        }
    }
    m_nRecordTime = nNext;
}

// ---- buttons and events ------------------------------------------------------------------------

void QVideoViewWidget::on_btnCloseVideoView_clicked() {
    // Only the title changes here; what the cell holds stays until the page acts on the signal.
    setVideoItemName(tr("对比分析"));
    emit signal_closeVideoView();
}

void QVideoViewWidget::on_btnFullScreen_clicked() {
    // Disabled while the page handles the signal, so a second click cannot start the same change
    // again. The two side buttons do the same and add the cell's index, so the page knows which
    // cell was meant.
    btnFullScreen->setEnabled(false);
    emit signal_fullScreen(stackedWidgetCameraView->currentIndex(), m_sVideoItemName);
    btnFullScreen->setEnabled(true);
}

void QVideoViewWidget::on_btnScaleLeft_clicked() {
    btnScaleLeft->setEnabled(false);
    emit signal_scaleLeft(m_nIndex);
    btnScaleLeft->setEnabled(true);
}

void QVideoViewWidget::on_btnScaleRight_clicked() {
    btnScaleRight->setEnabled(false);
    emit signal_scaleRight(m_nIndex);
    btnScaleRight->setEnabled(true);
}

bool QVideoViewWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == labelVideoItemName &&
        (event->type() == QEvent::Resize || event->type() == QEvent::FontChange)) {
        showVideoItemName();
        // The event goes on to the label as well, which still has to lay itself out.
        return QWidget::eventFilter(watched, event);
    }
    if ((watched == labelNoCameraViewIcon || watched == widgetNoCameraView) &&
        event->type() == QEvent::MouseButtonPress && !m_bIsUnreadableShown) {
        // Both are disabled while the page handles the choice, so a further press cannot ask for a
        // second file meanwhile.
        labelNoCameraViewIcon->setEnabled(false);
        widgetNoCameraView->setEnabled(false);
        emit signal_setSelectPhoto();
        labelNoCameraViewIcon->setEnabled(true);
        widgetNoCameraView->setEnabled(true);
        resetItemCounters();
        // Handled: a press on the icon must not travel on to the area around it and ask again.
        return true;
    } else if (watched == btnFullScreen && event->type() == QEvent::Enter) {
        // Shown at once when the pointer enters, without the usual delay for tooltips.
        QToolTip::showText(QCursor::pos(), tr("全屏"), btnFullScreen);
    }
    return QWidget::eventFilter(watched, event);
}

void QVideoViewWidget::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslateUi();
        // retranslateUi has just written the default title, speed and length, and the kept values
        // have to be put back over them. A cell that has not been given a name keeps the default
        // title.
        if (!m_sVideoItemName.isEmpty()) {
            showVideoItemName();
        }
        btnPlaySpeed->setText(m_sPlaySpeed);
        labelTimeTotal->setText(m_sTimeTotal);
    }
    QWidget::changeEvent(event);
}

void QVideoViewWidget::showVideoMenu(bool bIsShow) {
    if (m_pVideoMenuDialog == nullptr) {
        return;
    }
    if (!bIsShow) {
        m_pVideoMenuDialog->hide();
        return;
    }
    // Placed before it is shown, so the menu does not appear at its old place first. The point is
    // ignored by the slot, which works from the cell's own position.
    slot_moveApp(QPoint());
    m_pVideoMenuDialog->show();
}

void QVideoViewWidget::slot_moveApp(QPoint point) {
    Q_UNUSED(point);
    if (m_pVideoMenuDialog == nullptr) {
        return;
    }
    const QPoint global = mapToGlobal(QPoint(0, 0));
    // 101 is half the menu's width of 202, which centres it; 178 is its height of 98 plus 80 left
    // free below. In a cell of 600 by 500 at the screen's origin the menu goes to (199, 322) and
    // ends at y 420.
    m_pVideoMenuDialog->move(global.x() + width() / 2 - 101, global.y() + height() - 178);
}
