// The application's common vocabulary: the enumerations passed in signals and slots and stored in
// the settings file, and the language and temperature-unit lookup tables.
#pragma once

#include <QMap>
#include <QString>

namespace PublicDefsData {

enum DeviceType {
    Device_RV227 = 0,  // DirectShow-style video plus serial commands, listed as "RV227 Camera"
    Device_Lx48 = 1,   // the camera driven through the camera-module SDK, "Lx48 Camera"
};

// Palette ids, in the order of the palette previews ("software/colorizetype").
enum ColorizeType {
    Colorize_WhiteHot = 0,
    Colorize_Rainbow = 1,
    Colorize_Jungle = 2,
    Colorize_BlackHot = 3,
    Colorize_RedHot = 4,
    Colorize_Arctic = 5,
    Colorize_GoldenRed = 6,
    Colorize_IronRed = 7,
    Colorize_Shimmer = 8,
    Colorize_Medical = 9,
};

// Measurement shape kinds; labels "P%1", "L%1", "R%1", "C%1", "PO%1".
enum HVItemShapeType {
    Shape_Point = 0,
    Shape_Line = 1,
    Shape_Rectangle = 2,
    Shape_Circle = 3,
    Shape_Polygon = 4,
};

enum MeasureMenuItemType {
    MeasureMenu_Emissivity = 1,
    MeasureMenu_AtmosphericTemp = 2,
    MeasureMenu_Distance = 3,
};

// Where the pointer is relative to the view's scene; beyond two edges the vertical one wins.
enum MouseOutViewType {
    MouseOut_Inside = 0,
    MouseOut_Left = 1,
    MouseOut_Top = 2,
    MouseOut_Right = 3,
    MouseOut_Bottom = 4,
};

enum FileSortType {
    FileSort_Name = 0,
    FileSort_Type = 1,
    FileSort_Size = 2,
    FileSort_Time = 3,
};

enum FileSortOrderType {
    FileSortOrder_Ascending = 0,
    FileSortOrder_Descending = 1,
};

// Temperature-unit ids are plain ints in settings and signals.
constexpr int TempUnit_Celsius = 0;
constexpr int TempUnit_Kelvin = 1;
constexpr int TempUnit_Fahrenheit = 2;

// Language id -> translation key (resource ":/translation/<key>").
static const QMap<int, QString> mapLanguageIdToKey = {
    {0, QStringLiteral("Language_en")},    {1, QStringLiteral("Language_ja")},
    {2, QStringLiteral("Language_ru")},    {3, QStringLiteral("Language_de")},
    {4, QStringLiteral("Language_es")},    {5, QStringLiteral("Language_pt")},
    {6, QStringLiteral("Language_fr")},    {7, QStringLiteral("Language_it")},
    {8, QStringLiteral("Language_pl")},    {9, QStringLiteral("Language_cs")},
    {10, QStringLiteral("Language_uk")},   {11, QStringLiteral("Language_nl")},
    {12, QStringLiteral("Language_zh_TW")}, {13, QStringLiteral("Language_zh_CN")},
};

// Language id -> the language's own name, for the settings dialog.
static const QMap<int, QString> mapLanguageIdToName = {
    {0, QString::fromUtf8("English")},      {1, QString::fromUtf8("日本語")},
    {2, QString::fromUtf8("Русский")},      {3, QString::fromUtf8("Deutsch")},
    {4, QString::fromUtf8("Español")},      {5, QString::fromUtf8("Português")},
    {6, QString::fromUtf8("Français")},     {7, QString::fromUtf8("Italiano")},
    {8, QString::fromUtf8("Polski")},       {9, QString::fromUtf8("Čeština")},
    {10, QString::fromUtf8("Українська")},  {11, QString::fromUtf8("Nederlands")},
    {12, QString::fromUtf8("繁體中文")},     {13, QString::fromUtf8("简体中文")},
};

// Temperature-unit id -> symbol, written right after the value ("%1%2").
static const QMap<int, QString> mapTempUnitToSymbol = {
    {TempUnit_Celsius, QString::fromUtf8("\u2103")},
    {TempUnit_Kelvin, QStringLiteral("K")},
    {TempUnit_Fahrenheit, QString::fromUtf8("\u2109")},
};

}  // namespace PublicDefsData
