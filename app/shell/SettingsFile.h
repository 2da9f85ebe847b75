// The settings file as plain INI text in UTF-8, in the layout the settings library of Qt writes
// ("[group]" lines, "key=value", "\" between the parts of a key inside a group, quoted and
// escaped strings), read and written without that library.
//
// Values are only ever text: a value in the library's "@Variant(...)" form is not decoded, apart
// from the fixed-size forms of a float or a double, so no stored value can make the program
// allocate more than the file itself. The file is opened only when it is a regular file no larger
// than kMaxFileBytes; a symbolic link, a FIFO, a device, a socket or a directory is never opened
// or followed. Writes go to a temporary file in the same folder that is then renamed over the
// file, so a failed write leaves the old file as it was and a link is replaced, never written
// through.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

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

    // Reads `sPath` at once.
    explicit SettingsFile(const QString& sPath);
    // Writes pending changes (sync()).
    ~SettingsFile();

    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    Status status() const { return m_eStatus; }
    QString fileName() const { return m_sPath; }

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
        QString sRaw;    // the stored text after "="
    };

    int indexOf(const QString& sKey) const;
    static bool acceptKey(const QString& sGroup, const QString& sSubKey);
    static void splitKey(const QString& sKey, QString& sGroup, QString& sSubKey);

    QString m_sPath;
    Status m_eStatus = NoError;
    QVector<Entry> m_entries;
    QStringList m_groupOrder;
    bool m_bChanged = false;
};
