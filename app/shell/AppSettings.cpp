/*
 * Keeps the application's settings in one cached store, loads them range-checked into the global
 * variables and writes changes back. Savers change the store and end in saveSettings, which writes
 * at once or, with background writes on, posts a prepared job to a writer thread. That thread
 * never touches the store: its results are queued to the application object's thread, where
 * takeInResults hands them over. The save functions leave the globals alone, so a caller changing
 * a setting has to update both; resetLanguage does so itself. Problems met while reading or
 * writing go to the log and, once per kind, to a receiver.
 */
#include "AppSettings.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "AppPaths.h"
#include "PublicDefsData.h"

// Each atomic can be read from another thread without a lock, but the group has no common lock, so
// several reads may mix old and new settings.
std::atomic<int> g_nLanguageId{0};
std::atomic<int> g_nTempUnitType{0};
std::atomic<int> g_eFileSortType{0};
std::atomic<int> g_eFileSortOrderType{0};
std::atomic<int> g_eColorizeType{0};
std::atomic<int> g_nEmissivityId{0};
std::atomic<float> g_fDistance{0.3f};
std::atomic<float> g_fAtmosphericTemp{25.0f};
std::atomic<float> g_fEmissivity{0.98f};
std::atomic<float> g_fEmissivityCustom{0.98f};
std::atomic<int> g_nTempRange{1};
QTranslator g_translator;
QString g_sServerAddress = QString::fromLatin1(AppSettings::kDefaultServerAddress);
QString g_sAppKey = QStringLiteral("7B82733A6BA40D1EBC32C75A6E29051D");
QString g_sAppSecret = QStringLiteral("E0900F75180E56413355DC263176E8D4");
RecordingState g_recordingState;

namespace AppSettings {

const char* const kLanguage = "software/language";
const char* const kTempUnit = "software/tempunit";
const char* const kFileSortType = "software/filesorttype";
const char* const kFileSortOrder = "software/filesortorder";
const char* const kColorizeType = "software/colorizetype";
const char* const kServerAddress = "software/serveraddress";
const char* const kDistance = "measure/distance";
const char* const kAtmosphericTemp = "measure/atmospherictemp";
const char* const kEmissivity = "measure/emissivity";
const char* const kEmissivityId = "measure/emissivityid";
const char* const kEmissivityCustom = "measure/emissivitycustom";

// The update service lives under the reserved .invalid domain until a real one is configured.
const char* const kDefaultServerAddress = "https://update.vexmor.invalid";
const char* const kAlternativeServerAddress = "http://update-alt.vexmor.invalid:8022";

namespace {

const char* const kDocumentPath = "documentpath";
const char* const kPhotoFolder = "software/photofolder";
const char* const kDocumentSize = "documentpath/size";
const char* const kTranslationPrefix = ":/translation/";

// Means that no language has been chosen yet; loadLanguage replaces it in the file with the id of
// the translation it finds.
constexpr int kLanguageFollowSystem = -1;
// Bounds the walk in readDocumentPaths: a stored size of 5000 is read as 1024.
constexpr int kMaxDocumentPaths = 1024;

const QString kAlternativeAppKey = QStringLiteral("296EEBA9176E7F6940406342418D401F");
const QString kAlternativeAppSecret = QStringLiteral("C4D914230E0BAD23AB1C1C61A0B0A14C");

const MeasureParam kDefaultMeasure;

// A stored value, or `fallback` when the file cannot be read or the key is missing or no number.
int readInt(const SettingsFile& settings, const char* key, int fallback, int nMin, int nMax) {
    if (settings.status() != SettingsFile::NoError) {
        return fallback;
    }
    const QVariant value = settings.value(QLatin1String(key));
    bool bOk = false;
    const int n = value.toInt(&bOk);
    if (!value.isValid() || !bOk) {
        return fallback;
    }
    // A number out of range is moved to the nearest bound rather than replaced by the fallback;
    // the fallback itself is returned unclamped.
    return std::clamp(n, nMin, nMax);
}

float readFloat(const SettingsFile& settings, const char* key, float fallback, float fMin,
                float fMax) {
    if (settings.status() != SettingsFile::NoError) {
        return fallback;
    }
    const QVariant value = settings.value(QLatin1String(key));
    bool bOk = false;
    const float f = value.toFloat(&bOk);
    // NaN would pass through std::clamp unchanged, since its comparisons are false, so non-finite
    // numbers are treated like a missing value.
    if (!value.isValid() || !bOk || !std::isfinite(f)) {
        return fallback;
    }
    return std::clamp(f, fMin, fMax);
}

// The folder at array index `nIndex` (stored from 1 on, as "documentpath/1/dir").
QString documentDirKey(int nIndex) {
    return QStringLiteral("%1/%2/dir").arg(QLatin1String(kDocumentPath)).arg(nIndex + 1);
}

QString translationName(const QString& sKey) {
    return QLatin1String(kTranslationPrefix) + sKey;
}

// The id whose key is `sKey`, walking the table in id order; -1 when none is.
int languageIdOfKey(const QString& sKey) {
    for (auto it = PublicDefsData::mapLanguageIdToKey.cbegin();
         it != PublicDefsData::mapLanguageIdToKey.cend(); ++it) {
        if (it.value() == sKey) {
            return it.key();
        }
    }
    return -1;
}

// The id of the translation g_translator actually loaded (a formed key such as "Language_de_DE"
// loads "Language_de" by shortening), or -1.
int loadedLanguageId() {
    return languageIdOfKey(QFileInfo(g_translator.filePath()).completeBaseName());
}

// Removing the translator first keeps a repeated call from registering it twice, and installing it
// again makes Qt announce the language change. Without an application object there is nothing to
// install it on.
void installTranslator() {
    if (QCoreApplication::instance() == nullptr) {
        return;
    }
    QCoreApplication::removeTranslator(&g_translator);
    QCoreApplication::installTranslator(&g_translator);
}

}  // namespace

// The one table behind both a new file and the filling of gaps in an existing one, so a setting
// added here reaches both. The document folders and the photo folder have no default entry.
const QList<DefaultEntry>& defaultEntries() {
    static const QList<DefaultEntry> entries = {
        {kLanguage, QVariant(kLanguageFollowSystem)},
        {kTempUnit, QVariant(int(PublicDefsData::TempUnit_Celsius))},
        {kFileSortType, QVariant(int(PublicDefsData::FileSort_Name))},
        {kFileSortOrder, QVariant(int(PublicDefsData::FileSortOrder_Ascending))},
        {kColorizeType, QVariant(int(PublicDefsData::Colorize_WhiteHot))},
        {kServerAddress, QVariant(QString::fromLatin1(kDefaultServerAddress))},
        {kDistance, QVariant(kDefaultMeasure.fDistance)},
        {kAtmosphericTemp, QVariant(kDefaultMeasure.fAtmosphericTemp)},
        {kEmissivity, QVariant(kDefaultMeasure.fEmissivity)},
        {kEmissivityId, QVariant(kDefaultMeasure.nEmissivityId)},
        {kEmissivityCustom, QVariant(kDefaultMeasure.fEmissivityCustom)},
    };
    return entries;
}

// Gives the caller an object of its own for the same path, separate from the cached store that
// settings() returns.
std::unique_ptr<SettingsFile> openSettings() {
    return std::make_unique<SettingsFile>(AppPaths::settingsFilePath());
}

namespace {

// The slot is empty before the first settings() call and after reloadSettings.
std::unique_ptr<SettingsFile>& storeSlot() {
    static std::unique_ptr<SettingsFile> s_pStore;
    return s_pStore;
}

// Writes settings files on a thread of its own, one at a time, the newest text replacing one that
// has not started yet. Each result goes back to the GUI thread.
class BackgroundWriter {
public:
    // Destroying a thread that is still joinable would end the program, so the destructor stops
    // and joins it; a job still waiting is written first.
    ~BackgroundWriter() { stop(); }

    // The thread starts with the first job, or anew after stop(), which is why m_bStop is cleared
    // here. The slot holds one job: if A is being written when B and then C are posted, B is
    // replaced and the writes are A and C.
    void post(SettingsFile::WriteJob job) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_thread.joinable()) {
            m_bStop = false;
            m_thread = std::thread([this] { run(); });
        }
        m_next = std::move(job);
        m_bHasNext = true;
        m_cv.notify_all();
    }
    // No write waiting or running, and every result taken.
    bool idle() {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Results not yet taken count as busy, because the store is told of a finished write only
        // by finishWrite; before that, settings() could take our own new file for someone else's
        // edit.
        return !m_bHasNext && !m_bRunning && m_results.empty();
    }
    void waitUntilWritten() {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Run moves a job from waiting to running under one lock, so a job taken but not yet
        // written cannot look finished here. The results stay in place for takeResults.
        m_cv.wait(lock, [this] { return !m_bHasNext && !m_bRunning; });
    }
    std::vector<SettingsFile::WriteResult> takeResults() {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Moving the vector out leaves it empty, so each result is handed out once and idle() can
        // become true again.
        return std::move(m_results);
    }
    // Ends the thread once what waits is written.
    void stop() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bStop = true;
            m_cv.notify_all();
        }
        // The lock is released before joining, since run() needs it to finish its last job and
        // leave.
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }

private:
    void run();

    // Guards the job slot, the three flags and the results.
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::thread m_thread;
    // Holds a job to write only while m_bHasNext is true.
    SettingsFile::WriteJob m_next;
    bool m_bHasNext = false;
    // Covers the time in which run() writes with the mutex released.
    bool m_bRunning = false;
    bool m_bStop = false;
    std::vector<SettingsFile::WriteResult> m_results;
};

BackgroundWriter& writer() {
    static BackgroundWriter s_writer;
    return s_writer;
}

bool& backgroundWrites() {
    static bool s_bOn = false;
    return s_bOn;
}

void takeInResults();

void BackgroundWriter::run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_cv.wait(lock, [this] { return m_bHasNext || m_bStop; });
        // Stopping takes effect only when nothing waits: with both flags set, the job is written
        // first and the next pass returns.
        if (!m_bHasNext) {
            return;
        }
        const SettingsFile::WriteJob job = std::move(m_next);
        m_bHasNext = false;
        m_bRunning = true;
        // The write runs unlocked so that post() does not wait for the disk. The job was moved to
        // a local variable, since m_next may be refilled meanwhile.
        lock.unlock();
        SettingsFile::WriteResult result = SettingsFile::writeFile(job);
        lock.lock();
        m_results.push_back(std::move(result));
        m_bRunning = false;
        m_cv.notify_all();
        // The result is stored before the call is queued, so the call finds it unless an earlier
        // one or flushSettings has already taken it; an empty list then does no harm. Without an
        // application object, results wait for the next flushSettings.
        if (QCoreApplication* pApp = QCoreApplication::instance()) {
            QMetaObject::invokeMethod(
                pApp, [] { takeInResults(); }, Qt::QueuedConnection);
        }
    }
}

struct Problems {
    std::function<void(SettingsProblem)> fnReceiver;
    QList<SettingsProblem> said;     // each at most once per run
    QList<SettingsProblem> waiting;  // met before a receiver was set
    QString sLastWriteError;         // logged once each
};

Problems& problems() {
    static Problems s_problems;
    return s_problems;
}

void report(SettingsProblem eProblem) {
    Problems& state = problems();
    if (state.said.contains(eProblem)) {
        return;
    }
    // Marked as said before the receiver runs, so a receiver that triggers the same problem again
    // does not get called in a loop.
    state.said << eProblem;
    if (state.fnReceiver) {
        state.fnReceiver(eProblem);
    } else {
        state.waiting << eProblem;
    }
}

// Says what reading the file met: the log names the file and the reason.
void checkRead(const SettingsFile& store) {
    // Both branches report the same kind of problem: the receiver hears of it once, while the log
    // gets each occurrence with its details.
    if (!store.readError().isEmpty() && store.status() == SettingsFile::NoError) {
        qWarning().noquote() << "settings file" << store.fileName()
                             << "cannot be read:" << store.readError()
                             << "- the defaults are used; the file is kept aside when settings are "
                                "next written";
        report(SettingsProblem::CannotRead);
    } else if (store.droppedLines() > 0) {
        qWarning().noquote() << "settings file" << store.fileName() << "has" << store.droppedLines()
                             << "lines that cannot be read; what can be read is used, and the file "
                                "is kept aside when settings are next written";
        report(SettingsProblem::CannotRead);
    }
}

}  // namespace

void setProblemReceiver(std::function<void(SettingsProblem)> fnReceiver) {
    Problems& state = problems();
    state.fnReceiver = std::move(fnReceiver);
    // An empty function detaches the receiver; problems new from then on wait for the next one.
    if (!state.fnReceiver) {
        return;
    }
    // The waiting list is copied and cleared before the calls, so a receiver that causes further
    // reports does not change the list being walked.
    const QList<SettingsProblem> waiting = state.waiting;
    state.waiting.clear();
    for (SettingsProblem eProblem : waiting) {
        state.fnReceiver(eProblem);
    }
}

// Starts the once-per-kind rule afresh and forgets undelivered problems; the receiver stays set.
void resetProblems() {
    Problems& state = problems();
    state.said.clear();
    state.waiting.clear();
    state.sLastWriteError.clear();
}

// Returns the cached store after checking that its path and the file on disk still match. A later
// call may replace the object when the path changes, and reloadSettings destroys it, so fetch the
// reference anew instead of keeping it.
SettingsFile& settings() {
    std::unique_ptr<SettingsFile>& pStore = storeSlot();
    const QString sPath = AppPaths::settingsFilePath();
    if (!pStore || pStore->fileName() != sPath) {
        // Another settings folder (tests move it): what was not written belongs to the old one.
        if (pStore) {
            // Posted writes are finished first: an older text still on its way could otherwise
            // land on top of what sync writes. Their results are also matched against the store in
            // the slot, which must therefore still be the old one.
            flushSettings();
            pStore->sync();
        }
        pStore = std::make_unique<SettingsFile>(sPath);
        checkRead(*pStore);
    } else if (writer().idle() && pStore->changedOnDisk()) {
        // (While a write of ours is under way, the file on disk is ours.)
        // Replaced or edited by someone else since we read or wrote it: theirs is the base, our
        // unwritten changes go on top.
        pStore->reload();
        checkRead(*pStore);
    }
    return *pStore;
}

// Results are taken in before the slot is emptied, since takeInResults would find no store for
// them afterwards. The file is read again at the next settings() call, not here.
void reloadSettings() {
    flushSettings();
    storeSlot().reset();
}

namespace {

// Logs and says what a write of `store` gave.
bool wrote(const SettingsFile& store, bool bWritten) {
    if (bWritten) {
        // A success after a logged failure is logged once. Clearing the text also means that the
        // same failure, if it returns later, is logged again.
        if (!problems().sLastWriteError.isEmpty()) {
            qInfo().noquote() << "settings written to" << store.fileName() << "again";
            problems().sLastWriteError.clear();
        }
        return true;
    }
    // The same failure again is not logged again; the changes wait for the next write.
    if (store.lastWriteError() != problems().sLastWriteError) {
        problems().sLastWriteError = store.lastWriteError();
        qWarning().noquote() << "settings not saved:" << store.lastWriteError()
                             << "- the changes are kept and written when possible";
    }
    report(SettingsProblem::CannotWrite);
    return false;
}

void takeInResults() {
    for (const SettingsFile::WriteResult& result : writer().takeResults()) {
        // The slot is read directly because settings() might reload or replace the store in the
        // middle of this. A result for a path no longer in use is dropped.
        SettingsFile* pStore = storeSlot().get();
        if (pStore != nullptr && pStore->fileName() == result.sPath) {
            wrote(*pStore, pStore->finishWrite(result));
        }
    }
}

}  // namespace

// With background writes on, true means only that the changes were handed over or there were none;
// a failure shows up later through wrote(). A store whose status is not NoError is synced directly
// even then, so its failure is returned to the caller.
bool saveSettings() {
    SettingsFile& store = settings();
    if (backgroundWrites() && store.status() == SettingsFile::NoError) {
        if (store.hasUnsavedChanges()) {
            writer().post(store.prepareWrite());
        }
        return true;
    }
    return wrote(store, store.sync());
}

void setBackgroundWrites(bool bOn) {
    // Waiting here keeps an older posted text from overwriting what a direct sync writes after the
    // switch.
    if (!bOn) {
        flushSettings();
    }
    backgroundWrites() = bOn;
}

// Blocks until the posted writes are done and takes in their results on the calling thread. It
// posts nothing itself, so changes not yet passed to saveSettings are not written by it.
void flushSettings() {
    writer().waitUntilWritten();
    takeInResults();
}

// Overwrites each key of the default table, even one that already has a value; keys outside the
// table are not set. The single save at the end covers them all.
void createDefaultSettings() {
    SettingsFile& store = settings();
    for (const DefaultEntry& entry : defaultEntries()) {
        store.setValue(QLatin1String(entry.key), entry.value);
    }
    saveSettings();
}

void completeSettings() {
    SettingsFile& store = settings();
    for (const DefaultEntry& entry : defaultEntries()) {
        // Only absent keys are filled. A value that is present but unusable stays in the file and
        // is replaced by its fallback or a bound when it is read.
        if (!store.contains(QLatin1String(entry.key))) {
            store.setValue(QLatin1String(entry.key), entry.value);
        }
    }
    saveSettings();
}

void createOrCompleteSettings() {
    const QString sPath = AppPaths::settingsFilePath();
    reloadSettings();  // the file as it is now is the one read at start
    // Between the reload and this test nothing calls settings(), so the path is judged before the
    // store is opened on it. A missing file goes straight to the defaults.
    switch (SettingsFile::inspect(sPath)) {
        case SettingsFile::Kind::Regular:
            completeSettings();
            return;
        case SettingsFile::Kind::Missing:
            break;
        case SettingsFile::Kind::TooLarge:
        case SettingsFile::Kind::NotRegular: {
            // A link, FIFO, device, directory or a file far too large for settings is never read
            // or written through: it is moved aside and the defaults take its place. The user is
            // told as of any other file that could not be read.
            report(SettingsProblem::CannotRead);
            const QString sAside = SettingsFile::setAside(sPath);
            if (sAside.isEmpty()) {
                qWarning().noquote() << "settings file" << sPath
                                     << "is not a usable file and could not be moved aside";
            } else {
                qWarning().noquote()
                    << "settings file" << sPath << "is not a usable file; moved aside to" << sAside
                    << "and replaced by the defaults";
            }
            // The receiver called by report() may have opened the store on the old path already;
            // dropping it makes createDefaultSettings start from the path as it is now.
            reloadSettings();
            break;
        }
    }
    createDefaultSettings();
}

void loadFileSortSettings() {
    SettingsFile& store = settings();
    // The last two arguments are the lowest and highest valid id, so a number above FileSort_Time
    // loads as FileSort_Time. A sort type added after it needs this bound moved.
    g_eFileSortType = readInt(store, kFileSortType, PublicDefsData::FileSort_Name,
                              PublicDefsData::FileSort_Name, PublicDefsData::FileSort_Time);
    g_eFileSortOrderType =
        readInt(store, kFileSortOrder, PublicDefsData::FileSortOrder_Ascending,
                PublicDefsData::FileSortOrder_Ascending, PublicDefsData::FileSortOrder_Descending);
}

void loadLanguage(const QStringList& uiLanguages) {
    // The full int range switches clamping off: an unknown id has to reach the table test below
    // instead of being turned into another language.
    const int nStored = readInt(settings(), kLanguage, kLanguageFollowSystem, INT_MIN, INT_MAX);

    // The stored choice; an id outside the table falls through to the system's languages.
    if (nStored != kLanguageFollowSystem && PublicDefsData::mapLanguageIdToKey.contains(nStored) &&
        g_translator.load(translationName(PublicDefsData::mapLanguageIdToKey.value(nStored)))) {
        g_nLanguageId = nStored;
        installTranslator();
        return;
    }

    // Candidates keep the order of the system's preferences. QLocale::name turns "pt-BR" into
    // "pt_BR", so the key tried is "Language_pt_BR".
    QStringList candidates;
    for (const QString& sEntry : uiLanguages) {
        candidates << QStringLiteral("Language_") + QLocale(sEntry).name();
    }
    candidates << PublicDefsData::mapLanguageIdToKey.value(0);  // English when nothing else loads
    for (const QString& sKey : candidates) {
        if (!g_translator.load(translationName(sKey))) {
            continue;
        }
        // The id comes from the file that was really loaded, not from the key tried; a file
        // unknown to the table gives -1 and is counted as 0. Saving it makes it the stored choice,
        // so the next start tries it before the system's languages.
        const int nId = std::max(loadedLanguageId(), 0);
        g_nLanguageId = nId;
        setValue(QLatin1String(kLanguage), nId);
        installTranslator();
        return;
    }
}

void loadLanguage() {
    loadLanguage(QLocale::system().uiLanguages());
}

bool resetLanguage(int nLanguageId) {
    if (!PublicDefsData::mapLanguageIdToKey.contains(nLanguageId)) {
        return false;
    }
    const QString sName = translationName(PublicDefsData::mapLanguageIdToKey.value(nLanguageId));
    // A failed load would empty the installed translator, so try a scratch one first.
    QTranslator probe;
    // The test stops at the first failure, so g_translator is untouched when the probe cannot
    // load. Global, installed translator and stored id change only after both loads succeed; true
    // does not tell whether the id reached the disk.
    if (!probe.load(sName) || !g_translator.load(sName)) {
        return false;
    }
    g_nLanguageId = nLanguageId;
    installTranslator();
    setValue(QLatin1String(kLanguage), nLanguageId);
    return true;
}

void loadColorizeAndTempUnit() {
    SettingsFile& store = settings();
    g_eColorizeType = readInt(store, kColorizeType, PublicDefsData::Colorize_WhiteHot,
                              PublicDefsData::Colorize_WhiteHot, PublicDefsData::Colorize_Medical);
    g_nTempUnitType =
        readInt(store, kTempUnit, PublicDefsData::TempUnit_Celsius,
                PublicDefsData::TempUnit_Celsius, PublicDefsData::TempUnit_Fahrenheit);
}

void loadServerAddress() {
    SettingsFile& store = settings();
    QString sAddress;
    if (store.status() == SettingsFile::NoError) {
        // Trimming makes a text of nothing but spaces count as empty, which selects the default
        // address below.
        sAddress = store.value(QLatin1String(kServerAddress)).toString().trimmed();
    }
    g_sServerAddress = sAddress.isEmpty() ? QString::fromLatin1(kDefaultServerAddress) : sAddress;
    // A substring test, so the alternative address with a path after it matches too. The key and
    // secret are switched together because they form a pair.
    if (g_sServerAddress.contains(QLatin1String(kAlternativeServerAddress), Qt::CaseSensitive)) {
        g_sAppKey = kAlternativeAppKey;
        g_sAppSecret = kAlternativeAppSecret;
    }
}

void loadMeasureParam() {
    SettingsFile& store = settings();
    g_fDistance = readFloat(store, kDistance, kDefaultMeasure.fDistance, 0.3f, 5.0f);
    g_fAtmosphericTemp =
        readFloat(store, kAtmosphericTemp, kDefaultMeasure.fAtmosphericTemp, -10.0f, 50.0f);
    g_fEmissivity = readFloat(store, kEmissivity, kDefaultMeasure.fEmissivity, 0.01f, 1.0f);
    g_nEmissivityId = readInt(store, kEmissivityId, kDefaultMeasure.nEmissivityId, 0, INT_MAX);
    g_fEmissivityCustom =
        readFloat(store, kEmissivityCustom, kDefaultMeasure.fEmissivityCustom, 0.01f, 1.0f);
}

// Saves after this one value. To change several together, set them on the store and save once, as
// saveFileSort does.
void setValue(const QString& sKey, const QVariant& value) {
    settings().setValue(sKey, value);
    saveSettings();
}

void saveTempUnit(int nTempUnitId) {
    setValue(QLatin1String(kTempUnit), nTempUnitId);
}

void saveFileSort(int nSortType, int nSortOrder) {
    SettingsFile& store = settings();
    store.setValue(QLatin1String(kFileSortType), nSortType);
    store.setValue(QLatin1String(kFileSortOrder), nSortOrder);
    saveSettings();
}

void saveColorizeType(int nColorizeType) {
    setValue(QLatin1String(kColorizeType), nColorizeType);
}

// Written as text with one decimal: 0.3f widened to double is about 0.30000001 but is stored as
// "0.3". QString::asprintf uses a point whatever the locale, so toFloat can read it back.
void saveDistance(float fDistance) {
    setValue(QLatin1String(kDistance), QString::asprintf("%.1f", double(fDistance)));
}

// Gives the whole degree that saveAtmosphericTemp writes. For 71 °F, 21.67 °C becomes 22, which is
// 71.6 °F and is shown truncated as 71; cutting it to 21 would give 69.8 °F, shown as 69. NaN and
// infinity become 0.
float storedAtmosphericTemp(float fAtmosphericTemp) {
    return std::isfinite(fAtmosphericTemp) ? std::round(fAtmosphericTemp) : 0.0f;
}

void saveAtmosphericTemp(float fAtmosphericTemp) {
    // Rounded, never truncated: 21.7 °C (71 °F typed) is kept as 22, which reads back as 71 °F.
    setValue(QLatin1String(kAtmosphericTemp),
             QString::number(double(storedAtmosphericTemp(fAtmosphericTemp)), 'f', 0));
}

// Two decimals are kept, so 0.984 is stored as "0.98".
void saveEmissivity(float fEmissivity) {
    setValue(QLatin1String(kEmissivity), QString::asprintf("%.2f", double(fEmissivity)));
}

void saveEmissivityId(int nEmissivityId) {
    setValue(QLatin1String(kEmissivityId), nEmissivityId);
}

void saveEmissivityCustom(float fEmissivityCustom) {
    setValue(QLatin1String(kEmissivityCustom),
             QString::asprintf("%.2f", double(fEmissivityCustom)));
}

QStringList readDocumentPaths() {
    SettingsFile& store = settings();
    QStringList listDirs;
    if (store.status() != SettingsFile::NoError) {
        return listDirs;
    }
    // The stored size is not trusted: a damaged file must not make us walk billions of indices.
    const int nSize = readInt(store, kDocumentSize, 0, 0, kMaxDocumentPaths);
    for (int i = 0; i < nSize; ++i) {
        const QString sDir = store.value(documentDirKey(i)).toString();
        // Empty or missing entries are skipped, so the returned list can be shorter than the
        // stored size and its indices need not match those in the file.
        if (!sDir.isEmpty()) {
            listDirs << sDir;
        }
    }
    return listDirs;
}

void writeDocumentPaths(const QStringList& listDirs) {
    SettingsFile& store = settings();
    store.remove(QLatin1String(kDocumentPath));
    for (int i = 0; i < listDirs.size(); ++i) {
        store.setValue(documentDirKey(i), listDirs.at(i));
    }
    // readDocumentPaths looks only at entries below this size, so it has to be written along with
    // them; an empty list stores 0.
    store.setValue(QLatin1String(kDocumentSize), listDirs.size());
    saveSettings();
}

QString readPhotoFolder() {
    return settings().value(QLatin1String(kPhotoFolder)).toString();
}

void writePhotoFolder(const QString& sDir) {
    SettingsFile& store = settings();
    // Choosing the same folder again changes nothing and causes no write.
    if (store.value(QLatin1String(kPhotoFolder)).toString() != sDir) {
        store.setValue(QLatin1String(kPhotoFolder), sDir);
        saveSettings();
    }
}

// Copies the globals one by one. If another thread is loading settings meanwhile, the result can
// combine old and new values.
MeasureParam currentMeasureParam() {
    MeasureParam param;
    param.fDistance = g_fDistance;
    param.fAtmosphericTemp = g_fAtmosphericTemp;
    param.fEmissivity = g_fEmissivity;
    param.nEmissivityId = g_nEmissivityId;
    param.fEmissivityCustom = g_fEmissivityCustom;
    return param;
}

}  // namespace AppSettings
