// What the popups of the settings family share: their list and frame styles, list rows, the
// dimming layer's placement, centring of modal boxes, the close-on-deactivation test and the
// ambient-temperature units.
#pragma once

#include <QListWidget>
#include <QMap>
#include <QString>

class QDialog;
class QLabel;
class QMargins;
class QPoint;
class QRect;
class QWidget;

namespace SettingsDialogCommon {

constexpr int kRowHeight = 40;
// Gap between a popup and a sub-dialog opened beside it.
constexpr int kChildGap = 8;

// Style of every list of the settings family (40-pixel rows on #262626, #373737 when hovered or
// selected, a thin scroll bar).
QString listStyleSheet();
// The dark frame of a popup, for the widget named sObjectName.
QString frameStyleSheet(const QString& sObjectName);

// Makes pDialog a frameless, translucent top-level popup masked to what it paints. Called first in
// a popup's constructor: the window kind is set before any size, so the size is the native
// window's from its creation on.
void makePopupWindow(QDialog* pDialog);

// Fills a popup made by makePopupWindow with a dark frame (frameName, at least nFrameMinHeight
// high) that holds a list (listName) within margins; both scroll bars of the list are off unless
// bVerticalScrollBar. Returns the list.
QListWidget* buildFramedList(QDialog* pDialog, const char* frameName, int nFrameMinHeight,
                             const QMargins& margins, const char* listName,
                             bool bVerticalScrollBar);

// White MiSans text of nPixelSize pixels, weight 400.
QString textStyleSheet(int nPixelSize);

// A label named sObjectName on pParent at rect.
QLabel* makeLabel(QWidget* pParent, const char* objectName, const QRect& rect);
// A 20 x 20 tick icon (":/icon/image/icon/yes.png") named objectName at pos.
QLabel* makeTick(QWidget* pParent, const char* objectName, const QPoint& pos);
// The transparent, rounded background widget that fills a row.
QWidget* makeRowFrame(QWidget* pRow, const char* objectName);

// Appends an empty-text row of kRowHeight that carries pRowWidget.
QListWidgetItem* appendRow(QListWidget* pList, QWidget* pRowWidget);

// Moves the tick of a list's rows (Row has setTickVisible) to pClicked's row and makes that row
// current; returns its id in mapItems, or nMissingId when pClicked is not one of the rows.
template <typename Row>
int tickOnly(QListWidget* pList, const QMap<QListWidgetItem*, int>& mapItems,
             QListWidgetItem* pClicked, int nMissingId) {
    int nId = nMissingId;
    for (auto it = mapItems.cbegin(); it != mapItems.cend(); ++it) {
        auto* pRow = qobject_cast<Row*>(pList->itemWidget(it.key()));
        const bool bIsClicked = it.key() == pClicked;
        if (pRow != nullptr) {
            pRow->setTickVisible(bIsClicked);
        }
        if (bIsClicked) {
            pList->setCurrentItem(pClicked);
            nId = it.value();
        }
    }
    return nId;
}

// The widget nLevels parents above pWidget, or null when the chain is shorter.
QWidget* ancestor(QWidget* pWidget, int nLevels);

// Shows the dimming layer over the application window that holds pMainWindow (the layer, made
// for a widget of that window, covers the whole window by itself: title bar, navigation and pages).
// Without a main window the layer is shown where it is.
void showMaskOver(QWidget* pMask, QWidget* pMainWindow);

// Centres pBox on the screen that holds pAnchor (in the available height); leaves it in place when
// that screen is not among the application's screens.
void centreOnScreenOf(QWidget* pBox, const QWidget* pAnchor);

// Deletes pDialog (when there is one) after disconnecting it from pListener, so its farewell
// signals never reach a listener that may itself be going away.
void deleteQuietly(QObject* pDialog, QObject* pListener);

// True when the application's active window is not pWindow: a popup then closes itself.
bool isOtherWindowActive(const QWidget* pWindow);

// Ambient temperature in another unit (PublicDefsData temperature-unit ids; unknown ids are
// Celsius).
double celsiusToUnit(double fCelsius, int nTempUnit);
// The whole number shown for a Celsius value in nTempUnit: truncated toward zero, except that a
// value within 0.001 of an integer is that integer (70 °F stored as 21.111… °C reads 70 again).
int ambientDisplayValue(float fCelsius, int nTempUnit);
// The Celsius value of a whole number typed in nTempUnit, chosen so that ambientDisplayValue shows
// that number again and the range ends map onto each other: Fahrenheit converts exactly
// (14 °F is -10 °C, 122 °F is 50 °C); a whole kelvin stands for the whole degree Celsius whose
// text it is (263 K, the text of -10 °C = 263.15 K, is -10 °C; 323 K is 50 °C), the 0.15 lying
// below the entry's precision of one kelvin.
double ambientEntryToCelsius(int nValue, int nTempUnit);
// The unit's symbol, empty for an unknown id.
QString tempUnitSymbol(int nTempUnit);

}  // namespace SettingsDialogCommon
