// An ambient temperature typed in any unit comes back after a restart as it was typed, while the
// settings file keeps whole degrees Celsius; a value in degrees Fahrenheit that whole degrees
// Celsius cannot bring back is said at the entry, which offers the value it would come back as.
#include <gtest/gtest.h>

#include "qt_test_app.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "AppPaths.h"
#include "AppSettings.h"
#include "PublicDefsData.h"
#include "QMeasureParamEditDialog.h"
#include "settings_test_support.h"

namespace {

using SettingsTest::child;

testing::Environment* const g_env = testing::AddGlobalTestEnvironment(new QtTestApp);

class AmbientRestartTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        AppPaths::setRootDir(m_dir.path());
        ASSERT_TRUE(QDir(m_dir.path()).mkpath("config"));
        AppSettings::reloadSettings();
        AppSettings::createDefaultSettings();
    }
    void TearDown() override {
        AppSettings::reloadSettings();
        AppPaths::setRootDir(QString());
        g_nTempUnitType = 0;
    }

    // Types `nValue` into the ambient entry and presses Yes. Returns the value the entry accepted
    // (in its unit) and says whether that took a second Yes after the entry's note.
    int enter(int nValue, bool& bNoted, float& fCelsius) {
        QMeasureParamEditDialog dialog(nullptr);
        dialog.setMeasureMenuItemType(PublicDefsData::MeasureMenu_AtmosphericTemp);
        auto* pEdit = child<QLineEdit>(&dialog, "lineEditAtmosphericTemp");
        auto* pYes = child<QPushButton>(&dialog, "btnYesAtmosphericTemp");
        auto* pNote = child<QLabel>(&dialog, "labelAtmosphericTempErrorInfo");
        pEdit->setText(QString::number(nValue));
        QTest::mouseClick(pYes, Qt::LeftButton);
        bNoted = dialog.result() != QDialog::Accepted;
        if (bNoted) {
            EXPECT_FALSE(pNote->isHidden());
            EXPECT_TRUE(pNote->text().contains(pEdit->text())) << qPrintable(pNote->text());
            QTest::mouseClick(pYes, Qt::LeftButton);
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
        }
        fCelsius = dialog.getAtmosphericTemp();
        return pEdit->text().toInt();
    }

    // What the ambient entry shows after a restart of the program.
    QString afterRestart() {
        AppSettings::reloadSettings();
        g_fAtmosphericTemp = -99.0f;
        AppSettings::loadMeasureParam();
        QMeasureParamEditDialog dialog(nullptr);
        dialog.setMeasureMenuItemType(PublicDefsData::MeasureMenu_AtmosphericTemp);
        return child<QLineEdit>(&dialog, "lineEditAtmosphericTemp")->text();
    }

    QTemporaryDir m_dir;
};

TEST_F(AmbientRestartTest, EveryEntryComesBackAsTypedOrIsSaidAtTheEntry) {
    struct Unit {
        const char* name;
        int nUnit, nMin, nMax;
        int nNotedAtMost;  // how many values whole degrees Celsius cannot bring back
    };
    const Unit units[] = {
        {"Celsius", PublicDefsData::TempUnit_Celsius, -10, 50, 0},
        {"Kelvin", PublicDefsData::TempUnit_Kelvin, 264, 323, 0},
        {"Fahrenheit", PublicDefsData::TempUnit_Fahrenheit, 14, 122, 48},
    };
    for (const Unit& u : units) {
        SCOPED_TRACE(u.name);
        g_nTempUnitType = u.nUnit;
        int nNoted = 0;
        for (int n = u.nMin; n <= u.nMax; ++n) {
            SCOPED_TRACE(n);
            bool bNoted = false;
            float fCelsius = 0;
            const int nEntered = enter(n, bNoted, fCelsius);
            nNoted += bNoted ? 1 : 0;
            EXPECT_EQ(nEntered == n, !bNoted);
            // As the live page stores it; the file holds a whole number of degrees Celsius.
            g_fAtmosphericTemp = fCelsius;
            AppSettings::saveAtmosphericTemp(fCelsius);
            const QString sStored =
                AppSettings::openSettings()->value("measure/atmospherictemp").toString();
            EXPECT_EQ(sStored, QString::number(qRound(fCelsius)));
            EXPECT_EQ(afterRestart(), QString::number(nEntered));
        }
        EXPECT_LE(nNoted, u.nNotedAtMost);
    }
}

// The values found wrong before: rounded to the nearest degree, never truncated.
TEST_F(AmbientRestartTest, SeventyOneFahrenheitComesBack) {
    g_nTempUnitType = PublicDefsData::TempUnit_Fahrenheit;
    bool bNoted = true;
    float fCelsius = 0;
    EXPECT_EQ(enter(71, bNoted, fCelsius), 71);
    EXPECT_FALSE(bNoted);
    EXPECT_FLOAT_EQ(fCelsius, 22.0f);
    AppSettings::saveAtmosphericTemp(fCelsius);
    EXPECT_EQ(afterRestart(), "71");
    AppSettings::saveAtmosphericTemp(23.7f);
    EXPECT_EQ(AppSettings::openSettings()->value("measure/atmospherictemp").toString(), "24");
}

}  // namespace
