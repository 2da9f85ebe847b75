/*
 * Holds an INI-style settings file in memory as raw value bytes per key and writes it back whole.
 * read() checks and loads the file, parse() fills the entries, the key index and the group order,
 * and a value is decoded only when value() asks for it. setValue() and remove() change the entries
 * and queue the same change in m_pending, so reload() can read the disk again and replay what is
 * not yet written. A write has three steps: prepareWrite() takes a snapshot, writeFile() works
 * from that snapshot alone, and finishWrite() retires the queued changes the snapshot held. sync()
 * runs the three in a row.
 */
#include "SettingsFile.h"

#include "HexDigit.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kGeneralGroup = QStringLiteral("General");
const char* const kAsideSuffix = ".unusable";

// Escapes may name any code point; keep the arithmetic within a UTF-16 unit.
constexpr uint kMaxEscapeValue = 0xFFFF;

int hexValue(QChar ch) {
    return hexDigitValue(ch.unicode());
}

bool isOctal(QChar ch) {
    return ch.unicode() >= '0' && ch.unicode() <= '7';
}

// The unescaped text of a stored value; `bList` tells of an unquoted "," (a list of texts).
QString unescape(const QString& sRaw, bool& bList) {
    // sOut collects everything, and nKeep marks how much of it survives the final truncate. The
    // raw text a "b " ; x gives "a b " with its last blank: the quoted blank moves nKeep to 4, the
    // blank before the ";" does not.
    QString sOut;
    sOut.reserve(sRaw.size());
    bool bInQuotes = false;
    int nKeep = 0;  // trailing blanks outside quotes are dropped
    bList = false;
    int i = 0;
    const int n = sRaw.size();
    while (i < n) {
        const QChar ch = sRaw.at(i);
        if (ch == QLatin1Char('"')) {
            bInQuotes = !bInQuotes;
            // A quote fixes all that was collected so far, so blanks in front of an opening quote
            // stay in the text even though they stand outside.
            nKeep = sOut.size();
            ++i;
            continue;
        }
        if (ch == QLatin1Char('\\')) {
            ++i;
            if (i >= n) {
                // A lone backslash at the very end stands for nothing and is dropped.
                break;
            }
            const QChar e = sRaw.at(i++);
            switch (e.unicode()) {
                case 'a':
                    sOut += QChar('\a');
                    break;
                case 'b':
                    sOut += QChar('\b');
                    break;
                case 'f':
                    sOut += QChar('\f');
                    break;
                case 'n':
                    sOut += QChar('\n');
                    break;
                case 'r':
                    sOut += QChar('\r');
                    break;
                case 't':
                    sOut += QChar('\t');
                    break;
                case 'v':
                    sOut += QChar('\v');
                    break;
                case 'x': {
                    uint nValue = 0;
                    while (i < n && hexValue(sRaw.at(i)) >= 0) {
                        // The escape takes every hex digit that follows, however many. Clamping at
                        // each step keeps the product from overflowing: \x1F600 goes 1, 1F, 1F6,
                        // 1F60 and then stops at FFFF.
                        nValue = qMin(nValue * 16 + uint(hexValue(sRaw.at(i))), kMaxEscapeValue);
                        ++i;
                    }
                    sOut += QChar(ushort(nValue));
                    break;
                }
                default:
                    if (isOctal(e)) {
                        // The first octal digit was already consumed as the escape character, so
                        // it seeds the value. The "\0" that escapeString() writes comes back
                        // through here.
                        uint nValue = uint(e.unicode() - '0');
                        while (i < n && isOctal(sRaw.at(i))) {
                            nValue = qMin(nValue * 8 + uint(sRaw.at(i).unicode() - '0'),
                                          kMaxEscapeValue);
                            ++i;
                        }
                        sOut += QChar(ushort(nValue));
                    } else {
                        sOut += e;  // \" \' \? \\ and unknown escapes stand for the character
                    }
                    break;
            }
            // A character written as an escape is kept even when it is a blank, so a trailing \t
            // is not trimmed away.
            nKeep = sOut.size();
            continue;
        }
        ++i;
        if (!bInQuotes) {
            if (ch == QLatin1Char(';')) {
                break;  // a comment
            }
            if (ch == QLatin1Char(',')) {
                // The comma also stays in the text; the flag alone makes decodeValue() refuse the
                // value as a list.
                bList = true;
            }
        }
        sOut += ch;
        if (bInQuotes || !ch.isSpace()) {
            nKeep = sOut.size();
        }
    }
    sOut.truncate(nKeep);
    return sOut;
}

// The fixed-size "@Variant" forms: a float (type 135, 4 bytes) or a double (type 6, 8 bytes),
// big-endian. Anything else is refused without looking further.
QVariant decodeFixedVariant(const QString& sBody) {
    // Four bytes of type number plus a payload of four or eight give the only two accepted sizes.
    // This check also keeps the copy below within the 12-byte buffer.
    if (sBody.size() != 8 && sBody.size() != 12) {
        return QVariant();
    }
    uchar bytes[12];
    for (int i = 0; i < sBody.size(); ++i) {
        const ushort c = sBody.at(i).unicode();
        // Each character stands for one byte of the stored form, so a larger code cannot belong to
        // it.
        if (c > 0xFF) {
            return QVariant();
        }
        bytes[i] = uchar(c);
    }
    // The bytes 00 00 00 87 3F 80 00 00 read as type 135 with the bits 3F800000, which is the
    // float 1.0.
    const quint32 nType = qFromBigEndian<quint32>(bytes);
    if (sBody.size() == 8 && nType == 135) {
        const quint32 nBits = qFromBigEndian<quint32>(bytes + 4);
        float f = 0.0f;
        // Copying the bits reinterprets them without breaking the aliasing rules that a pointer
        // cast would.
        std::memcpy(&f, &nBits, sizeof f);
        return QVariant(f);
    }
    if (sBody.size() == 12 && nType == 6) {
        const quint64 nBits = qFromBigEndian<quint64>(bytes + 4);
        double d = 0.0;
        std::memcpy(&d, &nBits, sizeof d);
        return QVariant(d);
    }
    return QVariant();
}

// Writes text so that unescape() reads it back. Characters with a meaning in the file are escaped
// one by one, while ";", "," and "=" only cause the whole result to be quoted: a;b becomes "a;b"
// with the quotes. Characters above 0x7F are passed on as they are.
QString escapeString(const QString& sText) {
    static const char kHex[] = "0123456789abcdef";
    QString sOut;
    bool bNeedsQuotes = false;
    bool bEscapeNextIfDigit = false;
    for (const QChar ch : sText) {
        const ushort c = ch.unicode();
        if (c == ';' || c == ',' || c == '=') {
            bNeedsQuotes = true;
        }
        // A hex or octal escape swallows all digits behind it, so a digit that follows one is
        // escaped too: NUL and "7" become \0\x37. The flag stays set after that, since \x37 would
        // swallow the next digit in the same way.
        if (bEscapeNextIfDigit && hexValue(ch) >= 0) {
            sOut += QStringLiteral("\\x") + QString::number(c, 16);
            continue;
        }
        bEscapeNextIfDigit = false;
        switch (c) {
            case '\0':
                sOut += QLatin1String("\\0");
                bEscapeNextIfDigit = true;
                break;
            case '\a':
                sOut += QLatin1String("\\a");
                break;
            case '\b':
                sOut += QLatin1String("\\b");
                break;
            case '\f':
                sOut += QLatin1String("\\f");
                break;
            case '\n':
                sOut += QLatin1String("\\n");
                break;
            case '\r':
                sOut += QLatin1String("\\r");
                break;
            case '\t':
                sOut += QLatin1String("\\t");
                break;
            case '\v':
                sOut += QLatin1String("\\v");
                break;
            case '"':
                sOut += QLatin1String("\\\"");
                break;
            case '\\':
                sOut += QLatin1String("\\\\");
                break;
            default:
                // Control characters without a short form get one or two hex digits: 0x05 becomes
                // \x5 and 0x1B becomes \x1b.
                if (c <= 0x1F || c == 0x7F) {
                    sOut += QLatin1String("\\x");
                    if (c >= 16) {
                        sOut += QLatin1Char(kHex[c >> 4]);
                    }
                    sOut += QLatin1Char(kHex[c & 15]);
                    bEscapeNextIfDigit = true;
                } else {
                    sOut += ch;
                }
                break;
        }
    }
    // Blanks at either end need quotes because parse() trims around the value and unescape() drops
    // unquoted blanks at its end.
    if (bNeedsQuotes || sOut.startsWith(QLatin1Char(' ')) || sOut.endsWith(QLatin1Char(' '))) {
        sOut = QLatin1Char('"') + sOut + QLatin1Char('"');
    }
    return sOut;
}

QString floatText(float f) {
    // The shortest text that reads back as the same float.
    for (int nDigits = 6; nDigits < 9; ++nDigits) {
        const QString sText = QString::number(double(f), 'g', nDigits);
        if (sText.toFloat() == f) {
            return sText;
        }
    }
    return QString::number(double(f), 'g', 9);
}

}  // namespace

namespace {

// A local static exists from the first call on, whatever the order in which static objects are set
// up, and the whole process shares it.
SettingsFile::FaultHook& faultHook() {
    static SettingsFile::FaultHook s_fnHook;
    return s_fnHook;
}

// The errno a test makes this step fail with, or 0.
int injectedFault(SettingsFile::IoStep eStep, const QString& sPath) {
    const SettingsFile::FaultHook& fnHook = faultHook();
    return fnHook ? fnHook(eStep, sPath) : 0;
}

QString errnoText(int nError) {
    return QString::fromLocal8Bit(std::strerror(nError));
}

// A carriage return counts as blank, so lines ending in CR LF read like those ending in LF. The
// line feed is missing because parse() has already split at it.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// [begin, end) without the blanks at either side.
void trim(const char*& begin, const char*& end) {
    // A range of blanks alone ends with begin equal to end, which callers take as empty.
    while (begin < end && isBlank(*begin)) {
        ++begin;
    }
    while (end > begin && isBlank(end[-1])) {
        --end;
    }
}

// Makes `sDir` and the folders above it that are missing; the errno of the first that could not be
// made, or 0.
int makeFolder(const QString& sDir) {
    const QByteArray path = QFile::encodeName(QDir::cleanPath(sDir));
    struct stat st {};
    if (path.isEmpty() || ::stat(path.constData(), &st) == 0) {
        return 0;
    }
    // Starts at index 1 to skip the root slash. For "/a/b/c" the parts are "/a", "/a/b" and then,
    // with no slash left, the whole path. The fault hook is asked for each part, those that exist
    // already included.
    for (int nSlash = path.indexOf('/', 1);; nSlash = path.indexOf('/', nSlash + 1)) {
        const QByteArray part = nSlash < 0 ? path : path.left(nSlash);
        const int nInjected =
            injectedFault(SettingsFile::IoStep::MakeFolder, QFile::decodeName(part));
        if (nInjected != 0) {
            return nInjected;
        }
        // EEXIST is the normal answer for the upper folders that are already there, and also
        // covers one made by another process in the meantime.
        if (::mkdir(part.constData(), 0777) != 0 && errno != EEXIST) {
            return errno;
        }
        if (nSlash < 0) {
            return 0;
        }
    }
}

bool isValidUtf8(const QByteArray& bytes) {
    // Plain ASCII is the common case and needs no decoding. Otherwise the bytes go to text and
    // back: an invalid byte such as the \xe9 in "caf\xe9" turns into the replacement character,
    // whose UTF-8 form differs from the original.
    if (std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) < 0x80; })) {
        return true;
    }
    return QString::fromUtf8(bytes.constData(), bytes.size()).toUtf8() == bytes;
}

}  // namespace

// The hook holds for all instances; an empty function turns the faults off again.
void SettingsFile::setFaultHook(FaultHook fnHook) {
    faultHook() = std::move(fnHook);
}

SettingsFile::SettingsFile(const QString& sPath) : m_sPath(sPath) {
    if (!sPath.isEmpty()) {
        read();
    }
}

SettingsFile::~SettingsFile() {
    // Writes what is still waiting. The result is lost here, so a caller that has to know of a
    // failure calls sync() itself first.
    sync();
}

SettingsFile::Stamp SettingsFile::stampOf(const QString& sPath) {
    return FileStore::stampOf(sPath);
}

bool SettingsFile::changedOnDisk() const {
    // m_stamp dates from the last read or the last finished write, so the object's own writes do
    // not count as a change from outside.
    return !m_sPath.isEmpty() && !(stampOf(m_sPath) == m_stamp);
}

void SettingsFile::reload() {
    // The copy is taken first because read() goes through parse(), which empties m_pending. The
    // changes are replayed on the fresh entries with their old serials and without being queued a
    // second time; for a key changed on both sides the waiting change wins over the disk.
    const QVector<Change> pending = m_pending;
    read();
    for (const Change& change : pending) {
        if (change.bRemove) {
            applyRemove(change.sKey);
        } else {
            applyValue(change.sKey, change.raw);
        }
    }
    m_pending = pending;
    m_bChanged = !pending.isEmpty();
}

void SettingsFile::read() {
    m_eStatus = NoError;
    m_sReadError.clear();
    m_bSetAsideFirst = false;
    // Empties the entries first, so each early return below leaves an empty object and no values
    // from an earlier read.
    parse(QByteArray());
    // Taken before the file is opened: if it is changed while being read, its later stamp differs
    // and changedOnDisk() can tell.
    m_stamp = stampOf(m_sPath);
    m_unreadable = m_stamp;  // what is set aside, if it cannot be read whole
    const QByteArray path = QFile::encodeName(m_sPath);
    struct stat before {};
    if (::lstat(path.constData(), &before) != 0) {
        // A missing file is an ordinary start: no error, no entries, and the first write creates
        // it.
        if (errno != ENOENT) {
            m_eStatus = AccessError;
            m_sReadError = errnoText(errno);
        }
        return;
    }
    // Nothing but a regular file is opened: a FIFO would block for ever, a device may act on
    // being opened, and a link may lead to a file that is not ours.
    if (!S_ISREG(before.st_mode) || before.st_size > kMaxFileBytes) {
        // With this status sync() refuses to write at all. The failures further down leave the
        // status at NoError, and there the first write moves the old file aside instead.
        m_eStatus = AccessError;
        m_sReadError = QStringLiteral("not a regular file of at most %1 bytes").arg(kMaxFileBytes);
        return;
    }
    int nError = injectedFault(IoStep::OpenRead, m_sPath);
    // The flags cover a path that was switched after lstat(): O_NOFOLLOW refuses a link and
    // O_NONBLOCK keeps the open from waiting on a FIFO.
    const int fd =
        nError != 0 ? -1 : ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // A regular file we may not read still holds the user's settings: it is kept (moved
        // aside) when the first write replaces it.
        m_sReadError = errnoText(nError != 0 ? nError : errno);
        m_bSetAsideFirst = true;
        return;
    }
    struct stat opened {};
    QByteArray text;
    // Inode and device must be those lstat() saw, so what is read is the file that was checked.
    bool bOk = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
               opened.st_ino == before.st_ino && opened.st_dev == before.st_dev &&
               opened.st_size <= kMaxFileBytes;
    // A mismatch sets no errno, so EIO stands for it in the message.
    nError = bOk ? 0 : EIO;
    if (bOk) {
        text.reserve(int(opened.st_size));
        // Read to the end, never keeping more than the limit allows, whatever the size said.
        char chunk[64 * 1024];
        while (true) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                bOk = n == 0;
                // Only used when the read failed; at a plain end of file bOk is true and this
                // value is ignored.
                nError = errno;
                break;
            }
            // Tested before appending, since the file may have grown after fstat().
            if (text.size() + n > kMaxFileBytes) {
                bOk = false;
                nError = EFBIG;
                break;
            }
            text.append(chunk, int(n));
        }
    }
    ::close(fd);
    // A part of the file is never parsed: the entries stay empty and the file is marked to be
    // moved aside.
    if (!bOk) {
        m_sReadError = errnoText(nError);
        m_bSetAsideFirst = true;
        return;
    }
    parse(text);
    // Lines that parse() could not take would vanish with the next write, so even a file that was
    // read to its end is then moved aside first.
    m_bSetAsideFirst = m_nDroppedLines > 0;
}

// Only the first slash separates: "a/b/c" is key "b/c" in group "a", and "x" is key "x" in the
// general group. A leading slash gives an empty group, which acceptKey() refuses.
void SettingsFile::splitKey(const QString& sKey, QString& sGroup, QString& sSubKey) {
    const int nSlash = sKey.indexOf(QLatin1Char('/'));
    if (nSlash < 0) {
        sGroup = kGeneralGroup;
        sSubKey = sKey;
    } else {
        sGroup = sKey.left(nSlash);
        sSubKey = sKey.mid(nSlash + 1);
    }
}

QString SettingsFile::fullKey(const Entry& entry) {
    return entry.sGroup == kGeneralGroup ? entry.sKey
                                         : entry.sGroup + QLatin1Char('/') + entry.sKey;
}

// Brings a key to the form fullKey() gives and m_index is filled with, so "General/x" and "x" find
// the same entry.
QString SettingsFile::lookupKey(const QString& sKey) {
    QString sGroup;
    QString sSubKey;
    splitKey(sKey, sGroup, sSubKey);
    return sGroup == kGeneralGroup ? sSubKey : sKey;
}

int SettingsFile::indexOf(const QString& sKey) const {
    return m_index.value(lookupKey(sKey), -1);
}

QVariant SettingsFile::value(const QString& sKey) const {
    const int nIndex = indexOf(sKey);
    return nIndex < 0 ? QVariant() : decodeRaw(m_entries[nIndex].raw);
}

// Tells a missing key from one whose value cannot be decoded, such as a list; value() answers both
// with an invalid QVariant.
bool SettingsFile::contains(const QString& sKey) const {
    return indexOf(sKey) >= 0;
}

QStringList SettingsFile::allKeys() const {
    // Group by group, as they are written.
    QVector<QStringList> byGroup(m_groupOrder.size());
    for (const Entry& entry : m_entries) {
        if (!entry.bRemoved) {
            // Entries of one group can lie apart, when a section occurs twice or a key was added
            // later. The buckets bring them together without changing the order inside a group.
            byGroup[m_groupIndex.value(entry.sGroup)] << fullKey(entry);
        }
    }
    QStringList keys;
    for (const QStringList& group : byGroup) {
        keys << group;
    }
    return keys;
}

// Built from the live keys and not from m_groupOrder, so a group whose keys were all removed is
// not listed. A key without a slash adds no group.
QStringList SettingsFile::childGroups() const {
    QStringList groups;
    QSet<QString> seen;
    for (const QString& sKey : allKeys()) {
        const int nSlash = sKey.indexOf(QLatin1Char('/'));
        if (nSlash >= 0 && !seen.contains(sKey.left(nSlash))) {
            seen.insert(sKey.left(nSlash));
            groups << sKey.left(nSlash);
        }
    }
    return groups;
}

void SettingsFile::applyValue(const QString& sKey, const QByteArray& raw) {
    const int nIndex = indexOf(sKey);
    // An existing key keeps its place in the file; only its bytes change. A removed key is no
    // longer in the index, so setting it again appends a new entry.
    if (nIndex >= 0) {
        m_entries[nIndex].raw = raw;
        return;
    }
    Entry entry;
    splitKey(sKey, entry.sGroup, entry.sKey);
    entry.raw = raw;
    if (!m_groupIndex.contains(entry.sGroup)) {
        m_groupIndex.insert(entry.sGroup, m_groupOrder.size());
        m_groupOrder << entry.sGroup;
    }
    // Has to come before the append, while the size is still the position the new entry will get.
    m_index.insert(fullKey(entry), m_entries.size());
    m_entries << entry;
}

// Removes the key and all keys below it: "a" takes "a" and "a/b" but leaves "ab". Entries are only
// marked, because erasing one would shift the positions stored in m_index.
void SettingsFile::applyRemove(const QString& sKey) {
    const QString sPrefix = sKey + QLatin1Char('/');
    for (Entry& entry : m_entries) {
        if (entry.bRemoved) {
            continue;
        }
        const QString sFullKey = fullKey(entry);
        if (sFullKey == sKey || sFullKey.startsWith(sPrefix)) {
            entry.bRemoved = true;
            m_index.remove(sFullKey);
        }
    }
}

void SettingsFile::setValue(const QString& sKey, const QVariant& value) {
    QString sGroup;
    QString sSubKey;
    splitKey(sKey, sGroup, sSubKey);
    // The empty key needs its own test, since splitKey() puts it in the general group and
    // acceptKey() lets an empty subkey pass.
    if (sKey.isEmpty() || !acceptKey(sGroup, sSubKey)) {
        qWarning().noquote() << "settings key refused:" << sKey;
        return;
    }
    QByteArray raw = encodeValue(value).toUtf8();
    // A value that was not valid UTF-8 reads as a text that stands for many byte strings. The
    // same text stored again under the same key keeps the bytes that key was read with (two
    // folders named in Latin-1, "caf\xe9" and "caf\xe8", read as one text and each keeps its
    // own); under another key (a list that moved up), the bytes of the one value read as it.
    const auto itRaw = m_lossyRawByKey.constFind(lookupKey(sKey));
    if (itRaw != m_lossyRawByKey.constEnd() &&
        encodeValue(decodeRaw(itRaw.value())).toUtf8() == raw) {
        raw = itRaw.value();
    } else {
        // An empty result means that the text was not read from invalid bytes, or was read from
        // two different ones. In both cases the UTF-8 form is stored.
        const QByteArray only = m_lossyRawByText.value(raw);
        if (!only.isEmpty()) {
            raw = only;
        }
    }
    const int nIndex = indexOf(sKey);
    // Storing an equal value queues nothing, so it causes no write.
    if (nIndex >= 0 && m_entries[nIndex].raw == raw) {
        return;
    }
    applyValue(sKey, raw);
    // The encoded bytes are queued, not the QVariant, so a replay stores exactly the same. Serials
    // rise along the queue, and finishWrite() relies on that.
    m_pending << Change{sKey, raw, false, ++m_nLastSerial};
    m_bChanged = true;
}

void SettingsFile::remove(const QString& sKey) {
    // Each entry that goes also leaves the index, so a changed size shows that something was
    // removed. One queued change stands for the whole subtree, and on a reload it also takes keys
    // that others have added below it.
    const int nBefore = m_index.size();
    applyRemove(sKey);
    if (m_index.size() != nBefore) {
        m_pending << Change{sKey, QByteArray(), true, ++m_nLastSerial};
        m_bChanged = true;
    }
}

// A key "a=b" would be written as a=b=1 and read as key "a" with the value "b=1". A backslash is
// refused because serialize() writes it in place of a slash, and a leading "[", ";" or "#" would
// turn the line into a section or a comment.
bool SettingsFile::acceptKey(const QString& sGroup, const QString& sSubKey) {
    // Only keys that come back the same from the text they are written as.
    auto clean = [](const QString& sPart) {
        return sPart == sPart.trimmed() && !sPart.contains(QLatin1Char('\n')) &&
               !sPart.contains(QLatin1Char('\r')) && !sPart.contains(QLatin1Char('\\')) &&
               !sPart.contains(QChar(0));
    };
    return clean(sGroup) && clean(sSubKey) && !sGroup.isEmpty() &&
           !sGroup.contains(QLatin1Char(']')) && !sSubKey.contains(QLatin1Char('=')) &&
           !sSubKey.startsWith(QLatin1Char('[')) && !sSubKey.startsWith(QLatin1Char(';')) &&
           !sSubKey.startsWith(QLatin1Char('#'));
}

void SettingsFile::parse(const QByteArray& text) {
    m_entries.clear();
    m_index.clear();
    m_groupOrder.clear();
    m_groupIndex.clear();
    m_lossyRawByKey.clear();
    m_lossyRawByText.clear();
    m_pending.clear();
    m_bChanged = false;
    // Marks the entries as newly built: the result of a write prepared before this must not retire
    // changes from the present queue.
    ++m_nGeneration;
    m_nDroppedLines = 0;
    QString sSection;  // "" outside a section and in [General]
    const char* p = text.constData();
    const char* const pEnd = p + text.size();
    // A byte-order mark (as editors on other systems write UTF-8) is not part of the first line.
    if (text.startsWith(QByteArrayLiteral("\xEF\xBB\xBF"))) {
        p += 3;
    }
    while (p < pEnd) {
        const char* pNewline = static_cast<const char*>(std::memchr(p, '\n', size_t(pEnd - p)));
        const char* begin = p;
        const char* end = pNewline != nullptr ? pNewline : pEnd;
        p = pNewline != nullptr ? pNewline + 1 : pEnd;
        trim(begin, end);
        // Blank and comment lines are neither stored nor counted as dropped, so the next write
        // leaves them out.
        if (begin == end || *begin == ';' || *begin == '#') {
            continue;
        }
        if (*begin == '[') {
            const char* pClose =
                static_cast<const char*>(std::memchr(begin, ']', size_t(end - begin)));
            // Without a "]" the name runs to the end of the line, and text behind a "]" is
            // ignored: both "[Main" and "[Main] x" give "Main".
            const QByteArray name(begin + 1, int((pClose != nullptr ? pClose : end) - begin - 1));
            if (!isValidUtf8(name)) {
                // Keys below a name we cannot read would land in another group.
                ++m_nDroppedLines;
                // Keys that follow are refused and counted one by one until the next readable
                // section line.
                sSection = QStringLiteral("\n");  // refused by acceptKey()
                continue;
            }
            sSection = QString::fromUtf8(name).trimmed();
            // A section "a\b" with key "c" becomes "a/b/c", which splitKey() files as "b/c" in
            // group "a"; it is later written under [a] as b\c.
            sSection.replace(QLatin1Char('\\'), QLatin1Char('/'));
            if (sSection == kGeneralGroup) {
                sSection.clear();
            }
            continue;
        }
        const char* pEquals =
            static_cast<const char*>(std::memchr(begin, '=', size_t(end - begin)));
        if (pEquals == nullptr) {
            ++m_nDroppedLines;
            continue;
        }
        const char* keyEnd = pEquals;
        const char* valueBegin = pEquals + 1;
        const char* keyBegin = begin;
        trim(keyBegin, keyEnd);
        trim(valueBegin, end);
        const QByteArray keyBytes(keyBegin, int(keyEnd - keyBegin));
        QString sKey = QString::fromUtf8(keyBytes);
        sKey.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (!sSection.isEmpty()) {
            sKey = sSection + QLatin1Char('/') + sKey;
        }
        QString sGroup;
        QString sSubKey;
        splitKey(sKey, sGroup, sSubKey);
        if (!isValidUtf8(keyBytes) || !acceptKey(sGroup, sSubKey)) {
            ++m_nDroppedLines;
            continue;
        }
        const QByteArray raw(valueBegin, int(end - valueBegin));
        if (isValidUtf8(raw)) {
            // A later line of the same key replaces an earlier one, so bytes remembered from that
            // earlier line must go as well.
            m_lossyRawByKey.remove(lookupKey(sKey));
        } else {
            m_lossyRawByKey.insert(lookupKey(sKey), raw);
            // Decoded and encoded again to get the very text setValue() computes for this value;
            // only then can its lookup match.
            const QByteArray text = encodeValue(decodeRaw(raw)).toUtf8();
            const auto itText = m_lossyRawByText.constFind(text);
            // A text read from two different byte strings tells neither: an empty entry.
            m_lossyRawByText.insert(text,
                                    itText == m_lossyRawByText.constEnd() || itText.value() == raw
                                        ? raw
                                        : QByteArray());
        }
        applyValue(sKey, raw);  // a later line of the same key wins
    }
}

// Values go out as the bytes they were read with, so an untouched one keeps its quoting and even a
// comment behind it. Slashes in a key become backslashes, which parse() turns back.
QByteArray SettingsFile::serialize() const {
    QVector<QByteArray> byGroup(m_groupOrder.size());
    for (const Entry& entry : m_entries) {
        if (entry.bRemoved) {
            continue;
        }
        QString sKey = entry.sKey;
        sKey.replace(QLatin1Char('/'), QLatin1Char('\\'));
        QByteArray& lines = byGroup[m_groupIndex.value(entry.sGroup)];
        lines += sKey.toUtf8();
        lines += '=';
        lines += entry.raw;
        lines += '\n';
    }
    QByteArray text;
    for (int i = 0; i < m_groupOrder.size(); ++i) {
        // A group whose entries were all removed loses its header too.
        if (byGroup[i].isEmpty()) {
            continue;
        }
        if (!text.isEmpty()) {
            text += '\n';
        }
        text += '[' + m_groupOrder[i].toUtf8() + "]\n" + byGroup[i];
    }
    return text;
}

bool SettingsFile::sync() {
    if (!m_bChanged) {
        return true;
    }
    // Set by read() when the path could not be examined or was no acceptable file. The changes
    // stay queued, and a reload() that finds a usable file lifts the refusal.
    if (m_eStatus != NoError) {
        m_sWriteError = QStringLiteral("%1 is not a regular file").arg(m_sPath);
        return false;
    }
    return finishWrite(writeFile(prepareWrite()));
}

// Copies all that writeFile() needs, so the object may change while the job is being written. The
// last serial and the generation later tell finishWrite() which changes the text contained.
SettingsFile::WriteJob SettingsFile::prepareWrite() const {
    WriteJob job;
    job.sPath = m_sPath;
    job.text = serialize();
    job.bSetAsideFirst = m_bSetAsideFirst;
    if (m_bSetAsideFirst) {
        job.unreadable = m_unreadable;
    }
    job.nLastChange = m_pending.isEmpty() ? 0 : m_pending.constLast().nSerial;
    job.nGeneration = m_nGeneration;
    return job;
}

// Works from the job and answers through the result, without touching the object. The order
// matters: the folder must exist, the unreadable file must be out of the way, and only then is the
// new text put in place.
SettingsFile::WriteResult SettingsFile::writeFile(const WriteJob& job) {
    WriteResult result;
    result.sPath = job.sPath;
    result.nLastChange = job.nLastChange;
    result.nGeneration = job.nGeneration;
    const QString sDir = QFileInfo(job.sPath).absolutePath();
    const int nFolderError = makeFolder(sDir);
    if (nFolderError != 0) {
        result.sFailure =
            QStringLiteral("cannot create the folder %1: %2").arg(sDir, errnoText(nFolderError));
        return result;
    }
    // What could not be read whole is kept, byte for byte, before it is replaced: only that very
    // file, though. A write prepared before the result of the one that replaced it came back
    // finds the sound file of that one in its place.
    const QByteArray path = QFile::encodeName(job.sPath);
    if (job.bSetAsideFirst && stampOf(job.sPath).sameFileMovedFrom(job.unreadable)) {
        result.sSetAside = setAside(job.sPath);
        if (result.sSetAside.isEmpty()) {
            result.sFailure =
                QStringLiteral("cannot move %1 aside before replacing it").arg(job.sPath);
            return result;
        }
    }
    // Written beside the file, synced and renamed over it, the folder synced after: the old file
    // stays whole until the new one is, a power loss keeps the new one, and a link standing at
    // the path is replaced, never written through.
    const FileStore::WriteResult written =
        FileStore::replaceFile(job.sPath, {job.text}, [&](FileStore::WriteStep eStep, int nPiece) {
            switch (eStep) {
                case FileStore::WriteStep::Create:
                    return injectedFault(IoStep::CreateTemp, sDir);
                case FileStore::WriteStep::Write:
                    // The text is handed over as a single piece, so the fault for writing is asked
                    // for once.
                    return nPiece == 0 ? injectedFault(IoStep::Write, job.sPath) : 0;
                case FileStore::WriteStep::Rename:
                    return injectedFault(IoStep::Rename, job.sPath);
                case FileStore::WriteStep::Sync:
                    break;
            }
            return 0;
        });
    if (!written.bOk) {
        // The file set aside goes back to its place (to be set aside by the next write).
        if (!result.sSetAside.isEmpty() &&
            ::renameat2(AT_FDCWD, QFile::encodeName(result.sSetAside).constData(), AT_FDCWD,
                        path.constData(), RENAME_NOREPLACE) == 0) {
            // Cleared only once the file is back, so finishWrite() leaves the set-aside mark
            // standing. If the move back failed, the name stays in the result and the file counts
            // as already set aside.
            result.sSetAside.clear();
        }
        result.sFailure = written.sFailure;
        return result;
    }
    if (!result.sSetAside.isEmpty()) {
        qWarning().noquote() << "settings file" << job.sPath << "could not be read whole;"
                             << "moved aside to" << result.sSetAside
                             << "before it was written again";
    }
    result.bWritten = true;
    result.stamp = written.stamp;
    return result;
}

bool SettingsFile::finishWrite(const WriteResult& result) {
    // Handled before the failure check, since the old file may have been moved although the new
    // one was not written.
    if (!result.sSetAside.isEmpty()) {
        m_sSetAside = result.sSetAside;
        m_bSetAsideFirst = false;
    }
    if (!result.bWritten) {
        m_sWriteError = result.sFailure;
        return false;
    }
    m_sWriteError.clear();
    m_stamp = result.stamp;
    if (result.nGeneration == m_nGeneration) {
        // The changes written are the first ones waiting; later ones wait for the next write.
        int nWritten = 0;
        // With serials 4, 5 and 6 waiting and 5 the last one written, two changes are removed; 6
        // stays and keeps m_bChanged true.
        while (nWritten < m_pending.size() && m_pending[nWritten].nSerial <= result.nLastChange) {
            ++nWritten;
        }
        m_pending.remove(0, nWritten);
        m_bChanged = !m_pending.isEmpty();
    }
    return true;
}

// Uses lstat(), so a link counts as NotRegular whatever it points to. So does a path that cannot
// be examined for a reason other than being absent.
SettingsFile::Kind SettingsFile::inspect(const QString& sPath) {
    struct stat st {};
    if (::lstat(QFile::encodeName(sPath).constData(), &st) != 0) {
        return errno == ENOENT ? Kind::Missing : Kind::NotRegular;
    }
    if (!S_ISREG(st.st_mode)) {
        return Kind::NotRegular;
    }
    return st.st_size > kMaxFileBytes ? Kind::TooLarge : Kind::Regular;
}

QString SettingsFile::setAside(const QString& sPath) {
    const QByteArray from = QFile::encodeName(sPath);
    struct stat st {};
    if (::lstat(from.constData(), &st) != 0) {
        return QString();
    }
    // Tries ".unusable", then ".unusable_1" up to ".unusable_999". Only a taken name leads to the
    // next try; any other error ends the search, and the empty result tells the caller that
    // nothing was moved.
    for (int n = 0; n < 1000; ++n) {
        const QString sAside = sPath + QLatin1String(kAsideSuffix) +
                               (n == 0 ? QString() : QStringLiteral("_%1").arg(n));
        const QByteArray to = QFile::encodeName(sAside);
        // rename() moves a link itself, never what it points to; a taken name is never replaced.
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) ==
            0) {
            return sAside;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    return QString();
}

QVariant SettingsFile::decodeRaw(const QByteArray& raw) {
    return decodeValue(QString::fromUtf8(raw.constData(), raw.size()));
}

// Turns stored text into a value. Text without a leading "@" stays a string, so numbers and "true"
// come back as text for the caller to convert.
QVariant SettingsFile::decodeValue(const QString& sRaw) {
    bool bList = false;
    const QString sText = unescape(sRaw, bList);
    if (bList) {
        return QVariant();
    }
    if (!sText.startsWith(QLatin1Char('@'))) {
        return sText;
    }
    // Undoes the doubling by encodeValue(): "@@home" is the text "@home".
    if (sText.startsWith(QLatin1String("@@"))) {
        return sText.mid(1);
    }
    const bool bClosed = sText.endsWith(QLatin1Char(')'));
    if (bClosed && sText.startsWith(QLatin1String("@ByteArray("))) {
        // The opening form has 11 characters and the closing bracket one more: "@ByteArray(abc)"
        // has 15, so 3 are taken from position 11. The content comes back as text.
        return sText.mid(11, sText.size() - 12);
    }
    if (bClosed && sText.startsWith(QLatin1String("@Variant("))) {
        return decodeFixedVariant(sText.mid(9, sText.size() - 10));
    }
    // Forms that are known but not decoded give an invalid value instead of their raw text; other
    // text starting with "@" passes through below.
    for (const char* pszForm : {"@Invalid(", "@Rect(", "@Size(", "@Point(", "@DateTime("}) {
        if (sText.startsWith(QLatin1String(pszForm))) {
            return QVariant();
        }
    }
    return sText;
}

QString SettingsFile::encodeValue(const QVariant& value) {
    switch (value.userType()) {
        case QMetaType::UnknownType:
            return QStringLiteral("@Invalid()");
        case QMetaType::Bool:
            return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            return QString::number(value.toLongLong());
        // Kept apart from the other integers because its upper half does not fit a signed 64-bit
        // number.
        case QMetaType::ULongLong:
            return QString::number(value.toULongLong());
        case QMetaType::Float:
            return floatText(value.toFloat());
        case QMetaType::Double:
            return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
        default:
            break;
    }
    // Other types are stored as their toString() text. A leading "@" is doubled so that
    // decodeValue() does not take the text for one of its special forms.
    const QString sText = value.toString();
    return escapeString(sText.startsWith(QLatin1Char('@')) ? QLatin1Char('@') + sText : sText);
}
