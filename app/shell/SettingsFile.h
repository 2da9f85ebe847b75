// The settings file as plain INI text in UTF-8, in the layout the settings library of Qt writes
// ("[group]" lines, "key=value", "\\" between the parts of a key inside a group, quoted and
// escaped strings), read and written without that library. A byte-order mark at the start is
// skipped, as that library's reader skips it.
//
// The file is read once into this object, in time linear in its size, and every later read is a
// look-up in memory. Values are kept as the bytes the file holds: a value that is not valid UTF-8
// is written back byte for byte, also when a caller stores again the text it was read as. Values
// are only ever text: a value in the library's "@Variant(...)" form is not decoded, apart from the
// fixed-size forms of a float or a double, so no stored value can make the program allocate more
// than the file itself. The file is opened only when it is a regular file no larger than
// kMaxFileBytes; a symbolic link, a FIFO, a device, a socket or a directory is never opened or
// followed. Writes go to a temporary file in the same folder that is then renamed over the file,
// so a failed write leaves the old file as it was and a link is replaced, never written through;
// the folder is synced after the rename, so a power loss keeps the new file.
// A file that could not be read whole (a line not understood, or a regular file that could not be
// read at all) is moved aside before the first write replaces it.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QHash>
#include <QVector>

#include <functional>

#include "FileStore.h"

class SettingsFile {
public:
    enum Status {
        NoError,      // read (or not there yet); changes can be written
        AccessError,  // not a usable file: every value is missing and nothing is written
    };

    // What stands at a settings path, looked at without following a link.
    enum class Kind {
        Missing,
        Regular,     // a regular file within the size limit
        TooLarge,    // a regular file above kMaxFileBytes
        NotRegular,  // a link, directory, FIFO, device or socket
    };

    static constexpr qint64 kMaxFileBytes = 1024 * 1024;

    // The steps of reading and writing where a test may make the system refuse.
    enum class IoStep { OpenRead, MakeFolder, CreateTemp, Write, Rename };
    // Returns the errno the step fails with, or 0 to let it run. Empty: no hook.
    using FaultHook = std::function<int(IoStep eStep, const QString& sPath)>;
    static void setFaultHook(FaultHook fnHook);

    // Reads `sPath` at once.
    explicit SettingsFile(const QString& sPath);
    // Writes pending changes (sync()).
    ~SettingsFile();

    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    Status status() const { return m_eStatus; }
    QString fileName() const { return m_sPath; }
    // Why the file could not be read (empty when it was read, or was not there).
    QString readError() const { return m_sReadError; }
    // Lines of the file that were not understood and are not kept.
    int droppedLines() const { return m_nDroppedLines; }
    // True when the file on disk is not the one this object last read or wrote (someone else
    // replaced or changed it).
    bool changedOnDisk() const;
    // Reads the file again and applies the changes not yet written on top of it.
    void reload();
    // Changes not yet written (a write failed, or none was asked for).
    bool hasUnsavedChanges() const { return m_bChanged; }
    // Why the last write failed, naming the step and the system's reason; empty after a success.
    QString lastWriteError() const { return m_sWriteError; }
    // Where the file that could not be read whole was moved before it was replaced, if it was.
    QString setAsidePath() const { return m_sSetAside; }

    // The value of "group/key" as text; invalid when missing or not a single text (a list, or a
    // "@Variant" form other than a float or a double).
    QVariant value(const QString& sKey) const;
    bool contains(const QString& sKey) const;
    // Every key ("group/key", "group/1/dir"), and the first parts of the keys.
    QStringList allKeys() const;
    QStringList childGroups() const;

    // Stores text, numbers and booleans as text. Nothing is written before sync().
    void setValue(const QString& sKey, const QVariant& value);
    // Removes the key, or every key below it when it names a group.
    void remove(const QString& sKey);

    // Writes the changes; false when the file could not be replaced (it is then unchanged).
    bool sync();

    // A write in three steps, for a caller that does the middle one on another thread: the text
    // to write (taken from this object), the write itself (touches no object), and what the
    // result means for this object (taken in on the object's thread). Changes made between the
    // first and the last step stay waiting for the next write.
    // What identifies a file as the one read or written.
    using Stamp = FileStore::Stamp;
    struct WriteJob {
        QString sPath;
        QByteArray text;
        bool bSetAsideFirst = false;
        Stamp unreadable;         // the file to set aside, while it is still in place
        quint64 nLastChange = 0;  // the last change the text holds
        quint64 nGeneration = 0;
    };
    struct WriteResult {
        QString sPath;
        bool bWritten = false;
        QString sFailure;   // why not, naming the step and the system's reason
        QString sSetAside;  // where the unreadable file was moved, if it was
        Stamp stamp;
        quint64 nLastChange = 0;
        quint64 nGeneration = 0;
    };
    // Only when there are changes and the file is usable (status() == NoError).
    WriteJob prepareWrite() const;
    static WriteResult writeFile(const WriteJob& job);
    // True when the write succeeded.
    bool finishWrite(const WriteResult& result);

    // The contents of a file, for tests and the fuzz target.
    void parse(const QByteArray& text);
    QByteArray serialize() const;

    static Kind inspect(const QString& sPath);
    // Moves whatever stands at `sPath` to a free name beside it ("config.ini.unusable",
    // "config.ini.unusable_1", ...), without following a link. Returns the new path, or an empty
    // text when nothing was there or it could not be moved.
    static QString setAside(const QString& sPath);

    // The text of one stored value (the part after "="), and back.
    static QVariant decodeValue(const QString& sRaw);
    static QString encodeValue(const QVariant& value);

private:
    struct Entry {
        QString sGroup;  // "General" for keys outside a group
        QString sKey;    // "/"-separated inside the group
        QByteArray raw;  // the stored bytes after "="
        bool bRemoved = false;
    };
    struct Change {
        QString sKey;
        QByteArray raw;
        bool bRemove = false;
        quint64 nSerial = 0;
    };

    void read();
    int indexOf(const QString& sKey) const;
    // The key as the index holds it ("General/x" is "x").
    static QString lookupKey(const QString& sKey);
    void applyValue(const QString& sKey, const QByteArray& raw);
    void applyRemove(const QString& sKey);
    static Stamp stampOf(const QString& sPath);
    static bool acceptKey(const QString& sGroup, const QString& sSubKey);
    static void splitKey(const QString& sKey, QString& sGroup, QString& sSubKey);
    static QString fullKey(const Entry& entry);
    static QVariant decodeRaw(const QByteArray& raw);

    QString m_sPath;
    Status m_eStatus = NoError;
    QString m_sReadError;
    int m_nDroppedLines = 0;
    bool m_bSetAsideFirst = false;  // the file on disk holds what we could not read
    QString m_sSetAside;
    QString m_sWriteError;
    Stamp m_stamp;
    Stamp m_unreadable;  // the file as read, kept aside before the first write replaces it
    QVector<Entry> m_entries;
    QHash<QString, int> m_index;  // full key -> entry
    QStringList m_groupOrder;
    QHash<QString, int> m_groupIndex;
    // The bytes of values that are not valid UTF-8 as they were read: by key, and by the text
    // they are written as when only one byte string reads as that text.
    QHash<QString, QByteArray> m_lossyRawByKey;
    QHash<QByteArray, QByteArray> m_lossyRawByText;
    QVector<Change> m_pending;
    bool m_bChanged = false;
    quint64 m_nGeneration = 0;  // a new one each time the waiting changes are taken anew
    quint64 m_nLastSerial = 0;
};
