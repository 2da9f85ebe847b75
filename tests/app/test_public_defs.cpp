/*
 * Pins the numbers and texts that the PublicDefsData enumerations and lookup tables must give. The
 * tests read shared tables and change nothing, so they can run in any order. Ids go through
 * value(), which hands back an empty string for an unknown id, and the reverse search from key
 * text to id goes through key() with -1 as the miss result.
 */
#include <gtest/gtest.h>

#include "PublicDefsData.h"

using namespace PublicDefsData;

TEST(PublicDefs, EnumerationValuesAreTheStoredIntegers) {
    // Compared with literal numbers, so inserting or reordering enumerators fails here even when
    // all code using the names still compiles.
    EXPECT_EQ(Device_RV227, 0);
    EXPECT_EQ(Device_Lx48, 1);
    EXPECT_EQ(Colorize_WhiteHot, 0);
    EXPECT_EQ(Colorize_IronRed, 7);
    EXPECT_EQ(Colorize_Medical, 9);
    EXPECT_EQ(Shape_Polygon, 4);
    EXPECT_EQ(MeasureMenu_Emissivity, 1);
    EXPECT_EQ(MeasureMenu_Distance, 3);
    EXPECT_EQ(MouseOut_Bottom, 4);
    EXPECT_EQ(FileSort_Time, 3);
    EXPECT_EQ(FileSortOrder_Descending, 1);
    EXPECT_EQ(TempUnit_Fahrenheit, 2);
}

TEST(PublicDefs, TablesCoverTheirIdsAndNothingElse) {
    EXPECT_EQ(mapLanguageIdToKey.size(), 14);
    EXPECT_EQ(mapLanguageIdToName.size(), 14);
    EXPECT_EQ(mapTempUnitToSymbol.size(), 3);
    // Ids outside a table give an empty string.
    EXPECT_TRUE(mapLanguageIdToKey.value(14).isEmpty());
    EXPECT_TRUE(mapLanguageIdToKey.value(-1).isEmpty());
    EXPECT_TRUE(mapLanguageIdToName.value(14).isEmpty());
    EXPECT_TRUE(mapTempUnitToSymbol.value(3).isEmpty());
    // Keys and names are in ascending id order, first and last as expected.
    EXPECT_EQ(mapLanguageIdToKey.firstKey(), 0);
    // Fourteen distinct integer keys between 0 and 13 leave no room for a gap.
    EXPECT_EQ(mapLanguageIdToKey.lastKey(), 13);
    EXPECT_EQ(mapLanguageIdToKey.value(0), "Language_en");
    EXPECT_EQ(mapLanguageIdToKey.value(12), "Language_zh_TW");
}

TEST(PublicDefs, NativeNamesAndSymbolsAreExactUtf8Texts) {
    struct Case {
        int id;
        const char* utf8;
        int length;
    };
    // The length is in QString units, not bytes: the first entry's nine UTF-8 bytes must become 3,
    // so text decoded with the wrong codec fails.
    const Case names[] = {{1, "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 3},
                          {2, "Русский", 7},
                          {4, "Español", 7},
                          {5, "Português", 9},
                          {6, "Français", 8},
                          {9, "Čeština", 7},
                          {10, "Українська", 10},
                          {12, "繁體中文", 4},
                          {13, "简体中文", 4}};
    for (const Case& c : names) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(mapLanguageIdToName.value(c.id), QString::fromUtf8(c.utf8));
        EXPECT_EQ(mapLanguageIdToName.value(c.id).size(), c.length);
    }
    EXPECT_EQ(mapTempUnitToSymbol.value(0), QString::fromUtf8("\xE2\x84\x83"));
    EXPECT_EQ(mapTempUnitToSymbol.value(0).size(), 1);
    EXPECT_EQ(mapTempUnitToSymbol.value(1), "K");
    EXPECT_EQ(mapTempUnitToSymbol.value(2), QString::fromUtf8("\xE2\x84\x89"));
    EXPECT_EQ(QString("%1%2").arg(QString::number(26.85, 'f', 1), mapTempUnitToSymbol.value(0)),
              QString::fromUtf8("26.9\xE2\x84\x83"));
}

TEST(PublicDefs, LocaleNamesFindTheirLanguageByKeyValue) {
    EXPECT_EQ(mapLanguageIdToKey.key("Language_zh_CN", -1), 13);
    // The search matches whole values: "Language_zh" is only a prefix of the zh_CN and zh_TW keys,
    // so it gives the default, -1.
    EXPECT_EQ(mapLanguageIdToKey.key("Language_zh", -1), -1);
    EXPECT_EQ(mapLanguageIdToKey.key("Language_de", -1), 3);
}
