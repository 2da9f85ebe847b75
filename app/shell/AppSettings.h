// The settings file config/config.ini and the process-wide settings values that every page reads.
//
// The file is read once and kept in one object for the process (settings()); every read is a
// look-up there, and every change is written at once, the whole file in one atomic replacement.
// A change that cannot be written stays in memory and goes out with the next write that succeeds.
// The file is read again only when the settings folder moves (tests) or someone else replaced or
// changed it on disk. Values that camera and worker threads read are atomic; the rest are touched
// on the GUI thread only.
#pragma once

#include <QString>
#include <QStringList>
#include <QTranslator>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>

#include "SettingsFile.h"

// The five measurement parameters, as the settings file and the live page keep them.
struct MeasureParam {
    float fDistance = 0.3f;          // metres, 0.3 .. 5
    float fAtmosphericTemp = 25.0f;  // degrees Celsius, -10 .. 50
    float fEmissivity = 0.98f;       // 0.01 .. 1
    int nEmissivityId = 0;           // 0 = custom value, else an entry of the material list
    float fEmissivityCustom = 0.98f;
};

// The recording in progress (set by the recording view; the library refuses to touch this file).
struct RecordingState {
    QString sFilePath;
    bool bIsRecording = false;
};

extern std::atomic<int> g_nLanguageId;         // 0..13, key of mapLanguageIdToKey
extern std::atomic<int> g_nTempUnitType;       // 0 Celsius, 1 Kelvin, 2 Fahrenheit
extern std::atomic<int> g_eFileSortType;       // PublicDefsData::FileSortType
extern std::atomic<int> g_eFileSortOrderType;  // PublicDefsData::FileSortOrderType
extern std::atomic<int> g_eColorizeType;       // PublicDefsData::ColorizeType
extern std::atomic<int> g_nEmissivityId;
extern std::atomic<float> g_fDistance;
extern std::atomic<float> g_fAtmosphericTemp;
extern std::atomic<float> g_fEmissivity;
extern std::atomic<float> g_fEmissivityCustom;
extern std::atomic<int> g_nTempRange;  // 1 = low-temperature range (start), 0 = high; not stored
extern QTranslator g_translator;
extern QString g_sServerAddress;
extern QString g_sAppKey;
extern QString g_sAppSecret;
extern RecordingState g_recordingState;

namespace AppSettings {

// Keys of config/config.ini.
extern const char* const kLanguage;          // "software/language"
extern const char* const kTempUnit;          // "software/tempunit"
extern const char* const kFileSortType;      // "software/filesorttype"
extern const char* const kFileSortOrder;     // "software/filesortorder"
extern const char* const kColorizeType;      // "software/colorizetype"
extern const char* const kServerAddress;     // "software/serveraddress"
extern const char* const kDistance;          // "measure/distance"
extern const char* const kAtmosphericTemp;   // "measure/atmospherictemp"
extern const char* const kEmissivity;        // "measure/emissivity"
extern const char* const kEmissivityId;      // "measure/emissivityid"
extern const char* const kEmissivityCustom;  // "measure/emissivitycustom"

extern const char* const kDefaultServerAddress;      // TLS address of the update service
extern const char* const kAlternativeServerAddress;  // plain address on port 8022

// The keys of the file in their order, each with its default value.
struct DefaultEntry {
    const char* key;
    QVariant value;
};
const QList<DefaultEntry>& defaultEntries();

// The settings of the process, read from the file at the first use (GUI thread only).
SettingsFile& settings();
// Forgets what was read: the next use reads the file again (start-up, and tests that wrote it).
void reloadSettings();
// Writes what changed; false when the file could not be written (the changes stay in memory).
// With background writes on, the write happens on a thread of its own and saveSettings() only
// takes the text; a write that fails there is logged and said like one that fails here.
bool saveSettings();
// Off by default (tests see each save on disk when it returns); the program turns it on at start so
// that a save never holds the window while the disk is slow.
void setBackgroundWrites(bool bOn);
// Waits until every write asked for is done and takes in its result (before the program ends, and
// in tests). GUI thread.
void flushSettings();

// What went wrong with the settings file, each said to the user once per run.
enum class SettingsProblem {
    CannotRead,   // the file is there but could not be read whole: defaults (or what could be
                  // read) are used, and the file is moved aside before it is written again
    CannotWrite,  // a change could not be written: it stays in memory until a write succeeds
};
// Receives each problem once, on the GUI thread. Problems met before a receiver is set are handed
// to it when it is set. An empty function takes the receiver away.
void setProblemReceiver(std::function<void(SettingsProblem eProblem)> fnReceiver);
// Forgets which problems were said (tests).
void resetProblems();

// A separate reading of the file as it is on disk now, for tests and tools; changes made through
// it are written when the object goes. The program itself reads and writes through settings().
std::unique_ptr<SettingsFile> openSettings();

// Start-up, in the order main() calls them.
void createDefaultSettings();  // writes every key with its default
void completeSettings();       // writes the default of every missing key, keeps present ones
// Completes an existing file, creates a missing one; anything at the path that is not a regular
// file of a sensible size is moved aside (logged) and replaced by the defaults.
void createOrCompleteSettings();
void loadFileSortSettings();
// Chooses the language: the stored id, else the first of `uiLanguages` that has a translation,
// else English. Installs g_translator on the application when one loads.
void loadLanguage(const QStringList& uiLanguages);
void loadLanguage();  // with the system's UI languages
void loadColorizeAndTempUnit();
void loadServerAddress();
void loadMeasureParam();

// Loads the translation of `nLanguageId` into g_translator, installs it, sets g_nLanguageId and
// stores the id. Returns false (and changes nothing) when that translation does not load.
bool resetLanguage(int nLanguageId);

// Writers of single values (each one write of the file).
void setValue(const QString& sKey, const QVariant& value);
void saveTempUnit(int nTempUnitId);
void saveFileSort(int nSortType, int nSortOrder);
void saveColorizeType(int nColorizeType);
void saveDistance(float fDistance);  // text "%.1f"
// The file keeps whole degrees Celsius: the nearest one, as text ("23.7" is kept as "24").
void saveAtmosphericTemp(float fAtmosphericTemp);
// The value saveAtmosphericTemp keeps for `fAtmosphericTemp` (0 for a value that is no number).
float storedAtmosphericTemp(float fAtmosphericTemp);
void saveEmissivity(float fEmissivity);  // text "%.2f"
void saveEmissivityId(int nEmissivityId);
void saveEmissivityCustom(float fEmissivityCustom);  // text "%.2f"

// The document library's extra folders ("documentpath" array, key "dir").
QStringList readDocumentPaths();
void writeDocumentPaths(const QStringList& listDirs);
// The photo folder in use at the last start ("software/photofolder"; empty before the first).
QString readPhotoFolder();
void writePhotoFolder(const QString& sDir);

// The measurement values as one record.
MeasureParam currentMeasureParam();

}  // namespace AppSettings
