/*
 * Runs the modal entry of one measurement value: emissivity, ambient temperature or distance.
 * runEntry covers the main window with a mask, selects the page through setMeasureMenuItemType,
 * executes the dialog and copies out an accepted value. The three pages are built alike and share
 * one timer that hides their error labels. Each Yes handler parses and checks the text of its own
 * page and accepts only a value in range; otherwise the dialog stays open with a hint. The
 * temperature unit is copied once in the constructor, and range, hint and conversion all use that
 * copy.
 */
#include "QMeasureParamEditDialog.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

#include <cmath>

#include "AppSettings.h"
#include "MaskLayerDialog.h"
#include "PopupMask.h"
#include "PopupPlacement.h"
#include "QCustomDoubleValidator.h"
#include "QCustomIntValidator.h"
#include "SettingsDialogCommon.h"

namespace {

// %1: the font's pixel size.
const char* const kButtonStyle =
    "QPushButton{font-family:\"MiSans\";font-size:%1px;color:#FFFFFF;background-color:#505050;"
    "border:none;border-radius:8px;}"
    "QPushButton:hover,QPushButton:pressed,QPushButton:focus{background-color:#005FFC;}";
constexpr int kButtonFontPixels = 20;

const char* const kTitleStyle =
    "font-family:\"MiSans\";font-size:24px;font-weight:500;color:#FFFFFF;";
const char* const kEditStyle =
    "QLineEdit{font-family:\"MiSans\";font-size:16px;color:#FFFFFF;background:transparent;"
    "border:none;}";
const char* const kErrorStyle = "font-family:\"MiSans\";font-size:14px;color:#FF2727;";

// Sets the button's text, shrinking its font when a translation would not fit the button.
void setButtonText(QPushButton* pButton, const QString& sText) {
    // The button needs its final geometry before this runs, because its width sets the limit. At
    // 88 pixels wide it leaves 80 for the text: one that measures 100 at size 20 and scales evenly
    // settles at 16. Size 12 is the floor and is taken without measuring.
    QFont font(QStringLiteral("MiSans"));
    int nPixels = kButtonFontPixels;
    for (; nPixels > 12; --nPixels) {
        font.setPixelSize(nPixels);
        if (QFontMetrics(font).horizontalAdvance(sText) <= pButton->width() - 8) {
            break;
        }
    }
    pButton->setStyleSheet(QString::fromLatin1(kButtonStyle).arg(nPixels));
    pButton->setText(sText);
}

// The ambient range in degrees Celsius; each unit shows and checks its ends as the whole numbers
// that the entry shows for them (263 K to 323 K, 14 °F to 122 °F).
constexpr float kAmbientMinCelsius = -10.0f;
constexpr float kAmbientMaxCelsius = 50.0f;

// The entry judges the text the user typed: the validators' end-of-editing fix-up (which turns a
// distance of "0" or "0." into "0.3" when the entry loses focus or takes Return) is not applied,
// so such a text is refused with the hint like any other value out of range.
class EntryDoubleValidator : public QCustomDoubleValidator {
public:
    using QCustomDoubleValidator::QCustomDoubleValidator;
    void fixup(QString&) const override {}
};

class EntryIntValidator : public QCustomIntValidator {
public:
    using QCustomIntValidator::QCustomIntValidator;
    void fixup(QString&) const override {}
};

}  // namespace

// The steps build on each other: the pages come before the validators that attach to their fields,
// the ambient range before retranslateUi, which writes it into the hint, and the connection by
// name after all buttons exist.
QMeasureParamEditDialog::QMeasureParamEditDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("QMeasureParamEditDialog"));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    PopupMask::keep(this);
    PopupPlacement::keepPlaced(this);
    resize(571, 250);

    m_pStackedWidget = new QStackedWidget(this);
    m_pStackedWidget->setObjectName(QStringLiteral("stackedWidgetMeasureParamEdit"));
    m_pStackedWidget->setGeometry(0, 0, 571, 250);
    m_pStackedWidget->setStyleSheet(QStringLiteral(
        "#stackedWidgetMeasureParamEdit{background-color:#212121;border-radius:8px;}"));
    m_pageEmissivity =
        makePage({"pageEmissivityParamEdit", "labelEmissivityTitle", "lineEditEmissivity", 25,
                  "labelEmissivityErrorInfo", "btnCancelEmissivity", "btnYesEmissivity"});
    m_pageAtmosphericTemp = makePage(
        {"pageAtmosphericTempParamEdit", "labelAtmosphericTempTitle", "lineEditAtmosphericTemp", 25,
         "labelAtmosphericTempErrorInfo", "btnCancelAtmosphericTemp", "btnYesAtmosphericTemp"});
    m_pageDistance =
        makePage({"pageDistanceParamEdit", "labelDistanceTitle", "lineEditDistance", 24,
                  "labelDistanceErrorInfo", "btnCancelDistance", "btnYesDistance"});
    // Each limit equals the longest text the field has to hold: "0.98" for emissivity, "-10" or
    // "323" for the temperature, "0.3" for the distance.
    m_pageEmissivity.pLineEdit->setMaxLength(4);
    m_pageAtmosphericTemp.pLineEdit->setMaxLength(3);
    m_pageDistance.pLineEdit->setMaxLength(3);

    m_pTimer = new QTimer(this);
    connect(m_pTimer, &QTimer::timeout, this, &QMeasureParamEditDialog::slot_timerTimeout);

    // The validator's range starts at 0.0; the real lower limit of 0.01 is enforced in
    // on_btnYesEmissivity_clicked.
    auto* pEmissivityValidator = new EntryDoubleValidator(0.0, 1.0, 2, this);
    pEmissivityValidator->setNotation(QDoubleValidator::StandardNotation);
    pEmissivityValidator->setMeasureMenuItemType(PublicDefsData::MeasureMenu_Emissivity, false);
    m_pageEmissivity.pLineEdit->setValidator(pEmissivityValidator);
    connect(pEmissivityValidator, &QCustomDoubleValidator::signal_cueChanged, this,
            &QMeasureParamEditDialog::slot_cueChanged);

    auto* pDistanceValidator = new EntryDoubleValidator(0.3, 5.0, 1, this);
    pDistanceValidator->setNotation(QDoubleValidator::StandardNotation);
    pDistanceValidator->setMeasureMenuItemType(PublicDefsData::MeasureMenu_Distance, false);
    m_pageDistance.pLineEdit->setValidator(pDistanceValidator);
    connect(pDistanceValidator, &QCustomDoubleValidator::signal_cueChanged, this,
            &QMeasureParamEditDialog::slot_cueChanged);

    // Taken once, so that the range, the hint, the shown value and the conversion on Yes agree
    // even if the global unit changes while the entry is open.
    m_nTempUnitType = g_nTempUnitType;
    const int nAmbientMin =
        SettingsDialogCommon::ambientDisplayValue(kAmbientMinCelsius, m_nTempUnitType);
    const int nAmbientMax =
        SettingsDialogCommon::ambientDisplayValue(kAmbientMaxCelsius, m_nTempUnitType);
    // Kept in the display unit, not in Celsius, because the Yes handler compares them with the
    // number as typed. In Fahrenheit they are 14 and 122.
    m_fAtmosphericTempMin = static_cast<float>(nAmbientMin);
    m_fAtmosphericTempMax = static_cast<float>(nAmbientMax);
    auto* pAmbientValidator = new EntryIntValidator(nAmbientMin, nAmbientMax, this);
    // Only the Celsius range reaches below zero.
    pAmbientValidator->setMeasureMenuItemType(PublicDefsData::MeasureMenu_AtmosphericTemp,
                                              nAmbientMin < 0);
    m_pageAtmosphericTemp.pLineEdit->setValidator(pAmbientValidator);
    connect(pAmbientValidator, &QCustomIntValidator::signal_cueChanged, this,
            &QMeasureParamEditDialog::slot_cueChanged);

    // Needs the unit and the ambient range set above.
    retranslateUi();
    for (const Page* pPage : {&m_pageEmissivity, &m_pageAtmosphericTemp, &m_pageDistance}) {
        pPage->pError->hide();
    }
    showPage(0);
    QMetaObject::connectSlotsByName(this);
}

// nIndex follows the order of the makePage calls in the constructor: 0 emissivity, 1 ambient
// temperature, 2 distance. It also indexes the array below unchecked, so no other value may be
// passed.
void QMeasureParamEditDialog::showPage(int nIndex) {
    m_pStackedWidget->setCurrentIndex(nIndex);
    // Return means Yes of the page shown (the Yes buttons of the hidden pages would take it
    // otherwise); a focused Cancel takes Return itself.
    const Page* pPages[] = {&m_pageEmissivity, &m_pageAtmosphericTemp, &m_pageDistance};
    pPages[nIndex]->pYes->setDefault(true);
}

QMeasureParamEditDialog::Page QMeasureParamEditDialog::makePage(const PageNames& names) {
    using SettingsDialogCommon::makeLabel;
    auto* pPageWidget = new QWidget(m_pStackedWidget);
    pPageWidget->setObjectName(QLatin1String(names.page));
    Page page;
    page.pTitle = makeLabel(pPageWidget, names.title, QRect(24, 24, 512, 32));
    page.pTitle->setStyleSheet(QLatin1String(kTitleStyle));

    page.pLineEdit = new QLineEdit(pPageWidget);
    page.pLineEdit->setObjectName(QLatin1String(names.edit));
    page.pLineEdit->setGeometry(names.nEditX, 72, 521, 24);
    page.pLineEdit->setStyleSheet(QLatin1String(kEditStyle));
    // The style sheet sets only the colour of typed text; the grey of the placeholder comes from
    // the palette.
    QPalette palette = page.pLineEdit->palette();
    palette.setColor(QPalette::PlaceholderText, QColor(0x7A, 0x7A, 0x7A));
    page.pLineEdit->setPalette(palette);

    auto* pLine = new QWidget(pPageWidget);
    pLine->setGeometry(25, 114, 521, 2);
    pLine->setAttribute(Qt::WA_StyledBackground);
    pLine->setStyleSheet(QStringLiteral("background-color:#3F3F3F;"));

    // Room for two lines between the rule and the buttons: a longer note (the value a unit's
    // entry comes back as) wraps instead of losing its end.
    page.pError = makeLabel(pPageWidget, names.error, QRect(25, 118, 521, 48));
    page.pError->setStyleSheet(QLatin1String(kErrorStyle));
    page.pError->setWordWrap(true);
    page.pError->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto makeButton = [pPageWidget](const char* objectName, int nX) {
        auto* pButton = new QPushButton(pPageWidget);
        pButton->setObjectName(QLatin1String(objectName));
        pButton->setGeometry(nX, 170, 88, 56);
        return pButton;
    };
    // Cancel ends at 443, which leaves a gap of 16 before Yes.
    page.pCancel = makeButton(names.cancel, 355);
    page.pYes = makeButton(names.yes, 459);
    m_pStackedWidget->addWidget(pPageWidget);
    return page;
}

void QMeasureParamEditDialog::retranslateUi() {
    m_pageEmissivity.pTitle->setText(tr("自定义发射率"));
    m_pageAtmosphericTemp.pTitle->setText(tr("环境温度"));
    m_pageDistance.pTitle->setText(tr("距离"));
    for (const Page* pPage : {&m_pageEmissivity, &m_pageAtmosphericTemp, &m_pageDistance}) {
        setButtonText(pPage->pCancel, tr("取消"));
        setButtonText(pPage->pYes, tr("确定"));
    }
    const QString sEmissivityHint = tr("请输入0.01～1的区间");
    m_pageEmissivity.pLineEdit->setPlaceholderText(sEmissivityHint);
    m_pageEmissivity.pError->setText(sEmissivityHint);
    const QString sDistanceHint = tr("请输入0.3m~5m的区间");
    m_pageDistance.pLineEdit->setPlaceholderText(sDistanceHint);
    m_pageDistance.pError->setText(sDistanceHint);
    const QString sSymbol = SettingsDialogCommon::tempUnitSymbol(m_nTempUnitType);
    // In Fahrenheit the numbers filled in are 14 and 122, each followed by the unit's symbol.
    const QString sAmbientHint = tr("请输入%1%2～%3%4的区间")
                                     .arg(static_cast<int>(m_fAtmosphericTempMin))
                                     .arg(sSymbol)
                                     .arg(static_cast<int>(m_fAtmosphericTempMax))
                                     .arg(sSymbol);
    m_pageAtmosphericTemp.pLineEdit->setPlaceholderText(sAmbientHint);
    m_pageAtmosphericTemp.pError->setText(sAmbientHint);
    // Kept apart because the Yes handler can overwrite the error label with its note on whole
    // degrees; showCue puts this text back.
    m_sAmbientHint = sAmbientHint;
}

void QMeasureParamEditDialog::setMeasureMenuItemType(PublicDefsData::MeasureMenuItemType eType) {
    // Also tells the timer slot which error label to hide. For an unknown type the page stays as
    // it is and errorLabel finds nothing to hide.
    m_nMeasureMenuItemType = eType;
    const Page* pPage = nullptr;
    switch (eType) {
        case PublicDefsData::MeasureMenu_Emissivity:
            showPage(0);
            pPage = &m_pageEmissivity;
            // Two decimals fill the four characters the field admits: 0.5 is shown as "0.50".
            pPage->pLineEdit->setText(QString::asprintf("%.2f", double(g_fEmissivityCustom)));
            break;
        case PublicDefsData::MeasureMenu_AtmosphericTemp:
            showPage(1);
            pPage = &m_pageAtmosphericTemp;
            pPage->pLineEdit->setText(QString::number(
                SettingsDialogCommon::ambientDisplayValue(g_fAtmosphericTemp, m_nTempUnitType)));
            break;
        case PublicDefsData::MeasureMenu_Distance:
            showPage(2);
            pPage = &m_pageDistance;
            // The short format suits the three-character field: 0.3f becomes "0.3" and 1.0f
            // becomes "1", without the digits of the float's rounding error.
            pPage->pLineEdit->setText(QString::number(double(g_fDistance), 'g', 6));
            break;
        default:
            return;
    }
    // With the old value selected, the first key replaces it. Without that, a field already at its
    // maximum length would take no further character.
    pPage->pLineEdit->selectAll();
    pPage->pLineEdit->setFocus();
}

// Leaves *pValue untouched on failure. The conversion follows the C locale, so the decimal sign is
// a point whatever the system language is, and an empty text fails.
bool QMeasureParamEditDialog::readValue(const QLineEdit* pLineEdit, float* pValue) {
    bool bOk = false;
    const float fValue = pLineEdit->text().toFloat(&bOk);
    // toFloat also accepts texts such as "inf" and "nan", hence the second test.
    if (!bOk || !std::isfinite(fValue)) {
        return false;
    }
    *pValue = fValue;
    return true;
}

void QMeasureParamEditDialog::on_btnYesEmissivity_clicked() {
    float fValue = 0.0f;
    // The limits are float constants on purpose of the comparison: "0.01" parses to the same float
    // as 0.01f and passes, whereas that float lies slightly below the double 0.01 and would be
    // refused against it.
    if (!readValue(m_pageEmissivity.pLineEdit, &fValue) || fValue < 0.01f || fValue > 1.0f) {
        showCue(PublicDefsData::MeasureMenu_Emissivity);
        return;
    }
    // Stored before accept(), because runEntry fetches it once exec() has returned.
    m_fEmissivity = fValue;
    accept();
}

void QMeasureParamEditDialog::on_btnCancelEmissivity_clicked() {
    // The typed text is dropped; runEntry then leaves the caller's value alone.
    reject();
}

void QMeasureParamEditDialog::on_btnYesAtmosphericTemp_clicked() {
    float fValue = 0.0f;
    // Compared in the display unit, before any conversion to Celsius.
    if (!readValue(m_pageAtmosphericTemp.pLineEdit, &fValue) || fValue < m_fAtmosphericTempMin ||
        fValue > m_fAtmosphericTempMax) {
        showCue(PublicDefsData::MeasureMenu_AtmosphericTemp);
        return;
    }
    // The settings file keeps whole degrees Celsius. A value typed in another unit that those
    // cannot bring back is not stored silently: the entry says what it would come back as and
    // offers that value, which the next Yes stores.
    const int nTyped = static_cast<int>(fValue);
    const float fStored = AppSettings::storedAtmosphericTemp(
        static_cast<float>(SettingsDialogCommon::ambientEntryToCelsius(nTyped, m_nTempUnitType)));
    // Takes the typed number through Celsius and storage and back to the display unit. Suppose 15
    // comes back as 16: the two differ, the field is set to 16 and the dialog stays open. If 16
    // then comes back as 16, the next Yes accepts it.
    const int nBack = SettingsDialogCommon::ambientDisplayValue(fStored, m_nTempUnitType);
    if (nBack != nTyped) {
        // A cue still running would otherwise hide the note when its time is up. No new timer is
        // started here, so the note outlasts an ordinary cue.
        m_pTimer->stop();
        m_pageAtmosphericTemp.pError->setText(
            tr("按整数摄氏度保存后将显示为%1%2，请再次确定")
                .arg(nBack)
                .arg(SettingsDialogCommon::tempUnitSymbol(m_nTempUnitType)));
        m_pageAtmosphericTemp.pError->show();
        m_pageAtmosphericTemp.pLineEdit->setText(QString::number(nBack));
        return;
    }
    // This is the storable value in degrees Celsius, not the number typed, so the caller need not
    // know the unit.
    m_fAtmosphericTemp = fStored;
    accept();
}

void QMeasureParamEditDialog::on_btnCancelAtmosphericTemp_clicked() {
    reject();
}

void QMeasureParamEditDialog::on_btnYesDistance_clicked() {
    float fValue = 0.0f;
    // Both ends are allowed: "0.3" parses to exactly 0.3f, and 5 is exact. "0" and "6" bring up
    // the hint.
    if (!readValue(m_pageDistance.pLineEdit, &fValue) || fValue < 0.3f || fValue > 5.0f) {
        showCue(PublicDefsData::MeasureMenu_Distance);
        return;
    }
    m_fDistance = fValue;
    accept();
}

void QMeasureParamEditDialog::on_btnCancelDistance_clicked() {
    reject();
}

// Takes an int and returns null for an unknown type, so callers have to test the result.
QLabel* QMeasureParamEditDialog::errorLabel(int nType) const {
    switch (nType) {
        case PublicDefsData::MeasureMenu_Emissivity:
            return m_pageEmissivity.pError;
        case PublicDefsData::MeasureMenu_AtmosphericTemp:
            return m_pageAtmosphericTemp.pError;
        case PublicDefsData::MeasureMenu_Distance:
            return m_pageDistance.pError;
        default:
            return nullptr;
    }
}

void QMeasureParamEditDialog::showCue(PublicDefsData::MeasureMenuItemType eType) {
    // Restarting gives each cue its full time, counted from the latest one, when several follow
    // quickly.
    m_pTimer->stop();
    m_pTimer->start(kCueMilliseconds);
    if (QLabel* pError = errorLabel(eType)) {
        if (pError == m_pageAtmosphericTemp.pError) {
            pError->setText(m_sAmbientHint);  // it may have carried the note on whole degrees
        }
        pError->show();
    }
}

void QMeasureParamEditDialog::slot_cueChanged(PublicDefsData::MeasureMenuItemType eType) {
    // Cues from the validators and from a refused Yes share one label and one timer, so they
    // extend each other and never overlap.
    showCue(eType);
}

void QMeasureParamEditDialog::slot_timerTimeout() {
    // A QTimer repeats unless set to single shot, so it has to be stopped here.
    m_pTimer->stop();
    // Goes by the type being edited, not by the one that raised the cue; the two agree because
    // only the shown page takes input.
    if (QLabel* pError = errorLabel(m_nMeasureMenuItemType)) {
        pError->hide();
    }
}

// Returns true only when the entry was accepted and pOwner still exists. *pValue is written only
// after an acceptance, so on cancel the caller keeps what it had.
bool QMeasureParamEditDialog::runEntry(QWidget* pOwner, QWidget* pMainWindow,
                                       PublicDefsData::MeasureMenuItemType eType, float* pValue) {
    // exec() runs a nested event loop in which the owner can be deleted, and the entry, as its
    // child, goes with it. The QPointers turn null in that case instead of dangling.
    QPointer<QWidget> owner(pOwner);
    QPointer<MaskLayerDialog> mask(new MaskLayerDialog(pOwner));
    SettingsDialogCommon::showMaskOver(mask, pMainWindow);
    QPointer<QMeasureParamEditDialog> edit(new QMeasureParamEditDialog(pOwner));
    edit->setMeasureMenuItemType(eType);
    SettingsDialogCommon::centreOnScreenOf(edit, pOwner);
    const int nResult = edit->exec();
    bool bAccepted = false;
    // The getters below may be called only while the entry is alive, so a result of Accepted alone
    // is not enough.
    if (owner && edit && nResult == QDialog::Accepted) {
        bAccepted = true;
        switch (eType) {
            case PublicDefsData::MeasureMenu_Emissivity:
                *pValue = edit->getEmissivity();
                break;
            case PublicDefsData::MeasureMenu_AtmosphericTemp:
                *pValue = edit->getAtmosphericTemp();
                break;
            // Distance is the fallback: a type other than the two above reads the distance too.
            default:
                *pValue = edit->getDistance();
                break;
        }
    }
    // Deleting a null pointer does nothing, so this also holds when the owner has already taken
    // both along. The entry's timer and validators are its children and go with it.
    delete edit;
    delete mask;
    return bAccepted && owner;
}
