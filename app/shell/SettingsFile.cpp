#include "SettingsFile.h"

#include "HexDigit.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryFile>
#include <QtEndian>

#include <cerrno>
#include <cstdio>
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
            nKeep = sOut.size();
            ++i;
            continue;
        }
        if (ch == QLatin1Char('\\')) {
            ++i;
            if (i >= n) {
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
                        nValue = qMin(nValue * 16 + uint(hexValue(sRaw.at(i))), kMaxEscapeValue);
                        ++i;
                    }
                    sOut += QChar(ushort(nValue));
                    break;
                }
                default:
                    if (isOctal(e)) {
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
            nKeep = sOut.size();
            continue;
        }
        ++i;
        if (!bInQuotes) {
            if (ch == QLatin1Char(';')) {
                break;  // a comment
            }
            if (ch == QLatin1Char(',')) {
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
    if (sBody.size() != 8 && sBody.size() != 12) {
        return QVariant();
    }
    uchar bytes[12];
    for (int i = 0; i < sBody.size(); ++i) {
        const ushort c = sBody.at(i).unicode();
        if (c > 0xFF) {
            return QVariant();
        }
        bytes[i] = uchar(c);
    }
    const quint32 nType = qFromBigEndian<quint32>(bytes);
    if (sBody.size() == 8 && nType == 135) {
        const quint32 nBits = qFromBigEndian<quint32>(bytes + 4);
        float f = 0.0f;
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

SettingsFile::SettingsFile(const QString& sPath) : m_sPath(sPath) {
    const QByteArray path = QFile::encodeName(sPath);
    struct stat before {};
    if (::lstat(path.constData(), &before) != 0) {
        m_eStatus = errno == ENOENT ? NoError : AccessError;
        return;
    }
    // Nothing but a regular file is opened: a FIFO would block for ever, a device may act on
    // being opened, and a link may lead to a file that is not ours.
    if (!S_ISREG(before.st_mode) || before.st_size > kMaxFileBytes) {
        m_eStatus = AccessError;
        return;
    }
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        m_eStatus = AccessError;
        return;
    }
    struct stat opened {};
    QByteArray text;
    bool bOk = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
               opened.st_ino == before.st_ino && opened.st_dev == before.st_dev &&
               opened.st_size <= kMaxFileBytes;
    if (bOk) {
        // Read to the end, never keeping more than the limit allows, whatever the size said.
        char chunk[16 * 1024];
        while (true) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                bOk = n == 0;
                break;
            }
            if (text.size() + n > kMaxFileBytes) {
                bOk = false;
                break;
            }
            text.append(chunk, int(n));
        }
    }
    ::close(fd);
    if (!bOk) {
        m_eStatus = AccessError;
        return;
    }
    parse(text);
}

SettingsFile::~SettingsFile() {
    sync();
}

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

int SettingsFile::indexOf(const QString& sKey) const {
    QString sGroup;
    QString sSubKey;
    splitKey(sKey, sGroup, sSubKey);
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].sKey == sSubKey && m_entries[i].sGroup == sGroup) {
            return i;
        }
    }
    return -1;
}

QVariant SettingsFile::value(const QString& sKey) const {
    const int nIndex = indexOf(sKey);
    return nIndex < 0 ? QVariant() : decodeValue(m_entries[nIndex].sRaw);
}

bool SettingsFile::contains(const QString& sKey) const {
    return indexOf(sKey) >= 0;
}

QStringList SettingsFile::allKeys() const {
    // Group by group, as they are written.
    QStringList keys;
    for (const QString& sGroup : m_groupOrder) {
        for (const Entry& entry : m_entries) {
            if (entry.sGroup != sGroup) {
                continue;
            }
            keys << (entry.sGroup == kGeneralGroup ? entry.sKey
                                                   : entry.sGroup + QLatin1Char('/') + entry.sKey);
        }
    }
    return keys;
}

QStringList SettingsFile::childGroups() const {
    QStringList groups;
    for (const QString& sKey : allKeys()) {
        const int nSlash = sKey.indexOf(QLatin1Char('/'));
        if (nSlash >= 0 && !groups.contains(sKey.left(nSlash))) {
            groups << sKey.left(nSlash);
        }
    }
    return groups;
}

void SettingsFile::setValue(const QString& sKey, const QVariant& value) {
    Entry entry;
    splitKey(sKey, entry.sGroup, entry.sKey);
    if (sKey.isEmpty() || !acceptKey(entry.sGroup, entry.sKey)) {
        qWarning().noquote() << "settings key refused:" << sKey;
        return;
    }
    const QString sRaw = encodeValue(value);
    const int nIndex = indexOf(sKey);
    if (nIndex >= 0) {
        if (m_entries[nIndex].sRaw != sRaw) {
            m_entries[nIndex].sRaw = sRaw;
            m_bChanged = true;
        }
        return;
    }
    entry.sRaw = sRaw;
    if (!m_groupOrder.contains(entry.sGroup)) {
        m_groupOrder << entry.sGroup;
    }
    m_entries << entry;
    m_bChanged = true;
}

void SettingsFile::remove(const QString& sKey) {
    const QString sPrefix = sKey + QLatin1Char('/');
    for (int i = m_entries.size() - 1; i >= 0; --i) {
        const Entry& entry = m_entries[i];
        const QString sFullKey = entry.sGroup == kGeneralGroup
                                     ? entry.sKey
                                     : entry.sGroup + QLatin1Char('/') + entry.sKey;
        if (sFullKey == sKey || sFullKey.startsWith(sPrefix)) {
            m_entries.remove(i);
            m_bChanged = true;
        }
    }
}

bool SettingsFile::acceptKey(const QString& sGroup, const QString& sSubKey) {
    // Only keys that come back the same from the text they are written as.
    auto clean = [](const QString& sPart) {
        return sPart == sPart.trimmed() && !sPart.contains(QLatin1Char('\n')) &&
               !sPart.contains(QLatin1Char('\r')) && !sPart.contains(QLatin1Char('\\'));
    };
    return clean(sGroup) && clean(sSubKey) && !sGroup.isEmpty() &&
           !sGroup.contains(QLatin1Char(']')) && !sSubKey.contains(QLatin1Char('=')) &&
           !sSubKey.startsWith(QLatin1Char('[')) && !sSubKey.startsWith(QLatin1Char(';')) &&
           !sSubKey.startsWith(QLatin1Char('#'));
}

void SettingsFile::parse(const QByteArray& text) {
    m_entries.clear();
    m_groupOrder.clear();
    QString sSection;  // "" outside a section and in [General]
    const QString sText = QString::fromUtf8(text);
    for (const QStringRef& lineRef : sText.splitRef(QLatin1Char('\n'))) {
        const QStringRef line = lineRef.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) ||
            line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        if (line.startsWith(QLatin1Char('['))) {
            const int nEnd = line.indexOf(QLatin1Char(']'));
            sSection = (nEnd < 0 ? line.mid(1) : line.mid(1, nEnd - 1)).trimmed().toString();
            sSection.replace(QLatin1Char('\\'), QLatin1Char('/'));
            if (sSection == kGeneralGroup) {
                sSection.clear();
            }
            continue;
        }
        const int nEquals = line.indexOf(QLatin1Char('='));
        if (nEquals < 0) {
            continue;
        }
        QString sKey = line.left(nEquals).trimmed().toString();
        sKey.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (!sSection.isEmpty()) {
            sKey = sSection + QLatin1Char('/') + sKey;
        }
        Entry entry;
        splitKey(sKey, entry.sGroup, entry.sKey);
        if (!acceptKey(entry.sGroup, entry.sKey)) {
            continue;
        }
        entry.sRaw = line.mid(nEquals + 1).trimmed().toString();
        const int nIndex = indexOf(sKey);
        if (nIndex >= 0) {
            m_entries[nIndex].sRaw = entry.sRaw;  // the later line wins
            continue;
        }
        if (!m_groupOrder.contains(entry.sGroup)) {
            m_groupOrder << entry.sGroup;
        }
        m_entries << entry;
    }
}

QByteArray SettingsFile::serialize() const {
    QString sText;
    for (const QString& sGroup : m_groupOrder) {
        QString sLines;
        for (const Entry& entry : m_entries) {
            if (entry.sGroup == sGroup) {
                QString sKey = entry.sKey;
                sKey.replace(QLatin1Char('/'), QLatin1Char('\\'));
                sLines += sKey + QLatin1Char('=') + entry.sRaw + QLatin1Char('\n');
            }
        }
        if (sLines.isEmpty()) {
            continue;
        }
        if (!sText.isEmpty()) {
            sText += QLatin1Char('\n');
        }
        sText += QLatin1Char('[') + sGroup + QLatin1String("]\n") + sLines;
    }
    return sText.toUtf8();
}

bool SettingsFile::sync() {
    if (!m_bChanged) {
        return true;
    }
    if (m_eStatus != NoError) {
        return false;
    }
    const QFileInfo info(m_sPath);
    const QString sDir = info.absolutePath();
    QDir().mkpath(sDir);

    mode_t nMode = 0644;
    struct stat existing {};
    if (::lstat(QFile::encodeName(m_sPath).constData(), &existing) == 0 &&
        S_ISREG(existing.st_mode)) {
        nMode = existing.st_mode & 07777;
    }

    // Written beside the file and renamed over it: the old file stays whole until the new one is,
    // and a link standing at the path is replaced, never written through.
    QTemporaryFile temp(sDir + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    const QByteArray text = serialize();
    bool bOk = temp.open() && temp.write(text) == text.size() && temp.flush() &&
               ::fchmod(temp.handle(), nMode) == 0 && ::fsync(temp.handle()) == 0;
    if (bOk) {
        bOk = ::rename(QFile::encodeName(temp.fileName()).constData(),
                       QFile::encodeName(m_sPath).constData()) == 0;
    }
    if (!bOk) {
        qWarning().noquote() << "settings not written to" << m_sPath << ":"
                             << QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    temp.setAutoRemove(false);
    m_bChanged = false;
    return true;
}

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

QVariant SettingsFile::decodeValue(const QString& sRaw) {
    bool bList = false;
    const QString sText = unescape(sRaw, bList);
    if (bList) {
        return QVariant();
    }
    if (!sText.startsWith(QLatin1Char('@'))) {
        return sText;
    }
    if (sText.startsWith(QLatin1String("@@"))) {
        return sText.mid(1);
    }
    const bool bClosed = sText.endsWith(QLatin1Char(')'));
    if (bClosed && sText.startsWith(QLatin1String("@ByteArray("))) {
        return sText.mid(11, sText.size() - 12);
    }
    if (bClosed && sText.startsWith(QLatin1String("@Variant("))) {
        return decodeFixedVariant(sText.mid(9, sText.size() - 10));
    }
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
        case QMetaType::ULongLong:
            return QString::number(value.toULongLong());
        case QMetaType::Float:
            return floatText(value.toFloat());
        case QMetaType::Double:
            return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
        default:
            break;
    }
    const QString sText = value.toString();
    return escapeString(sText.startsWith(QLatin1Char('@')) ? QLatin1Char('@') + sText : sText);
}
