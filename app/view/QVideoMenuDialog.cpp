/*
 * Shows a floating bar of four buttons, with a time panel above them while a recording runs, and
 * turns a click into a request signal. The click slots go through guardedClick, whose one mutex
 * gives the four buttons a single turn between them. The dialog holds the recording flag, the
 * shown time and the range number itself, and its owner corrects them from outside through
 * resetRecordStatus, setRecordTime and setTempRange. Showing or hiding the time panel has to be
 * followed by a new window mask, and a language change writes the fixed texts first and the
 * current values over them.
 */
#include "QVideoMenuDialog.h"

#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "AppSettings.h"
#include "EventLoopWait.h"
#include "PopupMask.h"
#include "PopupPlacement.h"
#include "PublicDefsData.h"
#include "ThermalFrameMath.h"

namespace {

constexpr int kDebounceMs = 100;
const char* const kIconDir = ":/icon/image/icon/";

QIcon icon(const char* name) {
    return QIcon(QString::fromLatin1(kIconDir) + QString::fromLatin1(name));
}

QPushButton* makeButton(QWidget* parent, const char* objectName) {
    auto* pButton = new QPushButton(parent);
    pButton->setObjectName(QString::fromLatin1(objectName));
    pButton->setFixedSize(40, 40);
    pButton->setIconSize(QSize(24, 24));
    pButton->setCursor(Qt::PointingHandCursor);
    return pButton;
}

}  // namespace

QVideoMenuDialog::QVideoMenuDialog(QWidget* parent)
    : QDialog(parent), m_sRecordTime(QStringLiteral("00:00:00")) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setupUi();
    PopupMask::keep(this);
    PopupPlacement::keepPlaced(this);
    // Hidden before the first mask is made, so the window starts out as the button panel alone.
    // setTexts has to follow setupUi because it replaces the sample texts written there with the
    // values of the fields.
    widgetRecordTime->hide();
    updateMask();
    setTexts();
    connect(btnTakePhoto, &QPushButton::clicked, this,
            &QVideoMenuDialog::slot_btnTakePhoto_clicked);
    connect(btnRecord, &QPushButton::clicked, this, &QVideoMenuDialog::slot_btnRecord_clicked);
    connect(btnOpenShutter, &QPushButton::clicked, this,
            &QVideoMenuDialog::slot_btnOpenShutter_clicked);
    connect(btnSwitchRange, &QPushButton::clicked, this,
            &QVideoMenuDialog::slot_btnSwitchRange_clicked);
}

QVideoMenuDialog::~QVideoMenuDialog() = default;

void QVideoMenuDialog::setupUi() {
    setObjectName(QStringLiteral("QVideoMenuDialog"));
    // Both panels leave a rim of one pixel: the buttons cover y 49 to 96 of 98, the time panel y 1
    // to 44. Four buttons of 40, three gaps of 8 and two margins of 4 make 192, which fits the
    // panel's 200.
    setFixedSize(202, 98);
    const QString sPanelStyle =
        QStringLiteral("background-color: #262626; border-radius: 8px; border: 1px solid #3F3F3F;");

    widgetVideoMenu = new QWidget(this);
    widgetVideoMenu->setObjectName(QStringLiteral("widgetVideoMenu"));
    widgetVideoMenu->setGeometry(1, 49, 200, 48);
    widgetVideoMenu->setAttribute(Qt::WA_StyledBackground);
    widgetVideoMenu->setStyleSheet(
        QStringLiteral("#widgetVideoMenu { %1 }"
                       "QPushButton { background: transparent; border: none; border-radius: 8px;"
                       " color: #FFFFFF; font-family: MiSans; font-size: 10px; font-weight: 500; }"
                       "QPushButton:hover, QPushButton:pressed { background-color: #3F3F3F; }")
            .arg(sPanelStyle));
    auto* pLayout = new QHBoxLayout(widgetVideoMenu);
    pLayout->setSpacing(8);
    pLayout->setContentsMargins(4, 0, 4, 0);
    btnTakePhoto = makeButton(widgetVideoMenu, "btnTakePhoto");
    btnTakePhoto->setIcon(icon("photo.png"));
    btnRecord = makeButton(widgetVideoMenu, "btnRecord");
    btnOpenShutter = makeButton(widgetVideoMenu, "btnOpenShutter");
    btnOpenShutter->setIcon(icon("shutter.png"));
    btnSwitchRange = makeButton(widgetVideoMenu, "btnSwitchRange");
    for (QPushButton* pButton : {btnTakePhoto, btnRecord, btnOpenShutter, btnSwitchRange}) {
        pLayout->addWidget(pButton);
    }
    setRecordIcon(false);

    widgetRecordTime = new QWidget(this);
    widgetRecordTime->setObjectName(QStringLiteral("widgetRecordTime"));
    widgetRecordTime->setGeometry(32, 1, 81, 44);
    widgetRecordTime->setAttribute(Qt::WA_StyledBackground);
    widgetRecordTime->setStyleSheet(QStringLiteral("#widgetRecordTime { %1 }").arg(sPanelStyle));
    labelRecordTime = new QLabel(widgetRecordTime);
    labelRecordTime->setObjectName(QStringLiteral("labelRecordTime"));
    labelRecordTime->setGeometry(8, 10, 69, 24);
    labelRecordTime->setAlignment(Qt::AlignCenter);
    labelRecordTime->setStyleSheet(QStringLiteral(
        "color: #FFFFFF; font-family: MiSans; font-size: 16px; background: transparent;"));
    retranslateUi();
}

void QVideoMenuDialog::retranslateUi() {
    setWindowTitle(QStringLiteral("QVideoMenuDialog"));
    btnSwitchRange->setText(tr("-20-\n150℃"));
    labelRecordTime->setText(tr("00:00:00"));
}

void QVideoMenuDialog::setTexts() {
    btnTakePhoto->setToolTip(tr("拍照"));
    btnRecord->setToolTip(tr("录像"));
    btnOpenShutter->setToolTip(tr("手动快门"));
    btnSwitchRange->setToolTip(tr("切换测温档位"));
    labelRecordTime->setText(m_sRecordTime);
    setTempRangeText(g_nTempUnitType.load());
}

void QVideoMenuDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        // The order matters: retranslateUi writes sample texts for the range and the time, and
        // setTexts puts the real range and the running time back over them.
        retranslateUi();
        setTexts();
    }
    QDialog::changeEvent(event);
}

void QVideoMenuDialog::setRecordIcon(bool bIsRecording) {
    btnRecord->setIcon(icon(bIsRecording ? "recording.png" : "record.png"));
}

QString QVideoMenuDialog::formatTime(qint64 nSeconds) {
    auto two = [](qint64 n) {
        return n < 10 ? QStringLiteral("0%1").arg(n) : QStringLiteral("%1").arg(n);
    };
    // 3725 seconds give 3725 / 3600 = 1, 125 / 60 = 2 and 3725 % 60 = 5, so "01:02:05". Hours do
    // not wrap at a day; 100 hours show as three digits.
    return QStringLiteral("%1:%2:%3")
        .arg(two(nSeconds / 3600), two((nSeconds % 3600) / 60), two(nSeconds % 60));
}

QString QVideoMenuDialog::tempRangeText(int nTempRange, int nTempUnitType) {
    // Range 1 runs from -20 to 150 °C and every other number means 150 to 550 °C. The bounds are
    // converted first and cut to whole numbers after that, so 150 °C shown in kelvin, 423.15,
    // reads 423.
    const float fLow = nTempRange == 1 ? -20.0f : 150.0f;
    const float fHigh = nTempRange == 1 ? 150.0f : 550.0f;
    const int nLow = static_cast<int>(ThermalFrame::celsiusToUnit(fLow, nTempUnitType));
    const int nHigh = static_cast<int>(ThermalFrame::celsiusToUnit(fHigh, nTempUnitType));
    // "~" joins the bounds: a dash after a negative low bound would read as another minus.
    return QStringLiteral("%1~\n%2%3")
        .arg(nLow)
        .arg(nHigh)
        .arg(PublicDefsData::mapTempUnitToSymbol.value(nTempUnitType));
}

void QVideoMenuDialog::setTempRange(int nRange) {
    m_nTempRange = nRange;
    setTempRangeText(g_nTempUnitType.load());
}

void QVideoMenuDialog::setTempRangeText(int nTempUnitType) {
    btnSwitchRange->setText(tempRangeText(m_nTempRange, nTempUnitType));
}

void QVideoMenuDialog::setRecordBtnEnabled(bool bIsEnabled) {
    btnRecord->setEnabled(bIsEnabled);
}

void QVideoMenuDialog::showRecordTime() {
    widgetRecordTime->show();
    updateMask();
    m_sRecordTime = QStringLiteral("00:00:00");
    labelRecordTime->setText(m_sRecordTime);
}

void QVideoMenuDialog::setRecordTime(int nSeconds) {
    // A time that arrives after the stop is dropped, so it cannot overwrite the zero that
    // resetRecordStatus has written.
    if (!m_bIsRecording) {
        return;
    }
    m_sRecordTime = formatTime(nSeconds);
    labelRecordTime->setText(m_sRecordTime);
}

void QVideoMenuDialog::resetRecordStatus() {
    // Emits nothing, so the owner can call it while it is still handling signal_record without
    // starting another request.
    m_bIsRecording = false;
    setRecordIcon(false);
    widgetRecordTime->hide();
    updateMask();
    m_sRecordTime = QStringLiteral("00:00:00");
    labelRecordTime->setText(m_sRecordTime);
    btnRecord->setEnabled(true);
}

void QVideoMenuDialog::updateMask() {
    // The window keeps only the rounded panels it shows (the record time comes and goes).
    PopupMask::update(this);
}

bool QVideoMenuDialog::guardedClick(const char* sSlotName, const std::function<void()>& work) {
    // tryLock instead of lock: the wait inside the work lets further clicks be handled on this
    // same thread, and locking a mutex the thread already holds would block it for good.
    if (!m_mutex.tryLock()) {
        qDebug().noquote() << QStringLiteral("%1:2").arg(QLatin1String(sSlotName));
        return false;
    }
    qDebug().noquote() << QStringLiteral("%1:1").arg(QLatin1String(sSlotName));
    work();
    m_mutex.unlock();
    return true;
}

void QVideoMenuDialog::slot_btnTakePhoto_clicked() {
    guardedClick("slot_btnTakePhoto_clicked", [this] {
        btnTakePhoto->setEnabled(false);
        emit signal_takePhoto();
        EventLoopWait::wait(kDebounceMs);
        btnTakePhoto->setEnabled(true);
    });
}

void QVideoMenuDialog::slot_btnRecord_clicked() {
    guardedClick("slot_btnRecord_clicked", [this] {
        btnRecord->setEnabled(false);
        if (!m_bIsRecording) {
            // Set before the signal, so that an owner whose recording fails at once can call
            // resetRecordStatus from its handler and have the idle state stand afterwards.
            m_bIsRecording = true;
            setRecordIcon(true);
            emit signal_record(true);
            // The cell enables the button again two seconds into the recording.
            EventLoopWait::wait(kDebounceMs);
            return;
        }
        resetRecordStatus();
        // resetRecordStatus has just enabled the button; it is disabled again while the stop
        // request is handled. During the wait that follows it looks ready, but the guard still
        // turns clicks away.
        btnRecord->setEnabled(false);
        emit signal_record(false);
        btnRecord->setEnabled(true);
        EventLoopWait::wait(kDebounceMs);
    });
}

void QVideoMenuDialog::slot_btnOpenShutter_clicked() {
    guardedClick("slot_btnOpenShutter_clicked", [this] {
        btnOpenShutter->setEnabled(false);
        emit signal_openShutter();
        EventLoopWait::wait(kDebounceMs);
        btnOpenShutter->setEnabled(true);
    });
}

void QVideoMenuDialog::slot_btnSwitchRange_clicked() {
    guardedClick("slot_btnSwitchRange_clicked", [this] {
        btnSwitchRange->setEnabled(false);
        // Flips between 1 and 0 ahead of the signal, so a handler that asks getTempRange sees the
        // new range. The text is written after it, so a range the handler sets back through
        // setTempRange is the one shown.
        m_nTempRange = m_nTempRange == 1 ? 0 : 1;
        emit signal_switchRange(m_nTempRange);
        setTempRangeText(g_nTempUnitType.load());
        EventLoopWait::wait(kDebounceMs);
        btnSwitchRange->setEnabled(true);
    });
}
