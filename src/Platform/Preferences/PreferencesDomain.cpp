#include "Platform/Preferences/PreferencesDomain.h"

#include "Platform/Files/AtomicFile.h"
#include "Platform/Files/RegularFile.h"
#include "Platform/Preferences/StoredValueText.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPointer>
#include <QStandardPaths>
#include <QThreadPool>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcPreferences, "corvane.preferences")

namespace {

constexpr int kFormatVersion = 1;

// Each value is a one-key object naming its kind, so an integer, a double and
// data never collapse into one JSON number or string.
QJsonValue encodeValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return QJsonObject{{QStringLiteral("bool"), value.toBool()}};
    case QMetaType::LongLong:
        // As text: a JSON number loses integers beyond 2^53.
        return QJsonObject{{QStringLiteral("int"), QString::number(value.toLongLong())}};
    case QMetaType::Double: {
        const double d = value.toDouble();
        if (std::isnan(d))
            return QJsonObject{{QStringLiteral("double"), QStringLiteral("nan")}};
        if (std::isinf(d))
            return QJsonObject{{QStringLiteral("double"), d > 0 ? QStringLiteral("inf") : QStringLiteral("-inf")}};
        return QJsonObject{{QStringLiteral("double"), d}};
    }
    case QMetaType::QString:
        return QJsonObject{{QStringLiteral("string"), value.toString()}};
    case QMetaType::QByteArray:
        return QJsonObject{{QStringLiteral("data"), QString::fromLatin1(value.toByteArray().toBase64())}};
    case QMetaType::QVariantList: {
        QJsonArray array;
        for (const QVariant &element : value.toList())
            array.append(encodeValue(element));
        return QJsonObject{{QStringLiteral("array"), array}};
    }
    case QMetaType::QVariantMap: {
        QJsonObject object;
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            object.insert(it.key(), encodeValue(it.value()));
        return QJsonObject{{QStringLiteral("dict"), object}};
    }
    default:
        return QJsonValue::Null;
    }
}

// The compact JSON of one value, as it stands in the file.
QByteArray jsonText(const QJsonValue &value)
{
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return array.sliced(1, array.size() - 2);
}

// Data values whose text is at least this long are kept in the file's bytes at
// load; shorter texts of values are copied, so that a large value changed lets
// the file's bytes go.
constexpr qsizetype kTextKeptFromBytes = 1024;

bool isJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The index of the quote that ends the JSON string whose text starts at `from`, or -1.
qsizetype stringEnd(const QByteArray &json, qsizetype from)
{
    for (qsizetype at = from;;) {
        const auto *quote = static_cast<const char *>(std::memchr(json.constData() + at, '"', json.size() - at));
        if (!quote)
            return -1;
        const qsizetype end = quote - json.constData();
        qsizetype backslashes = 0;
        while (end - backslashes > from && json[end - backslashes - 1] == '\\')
            ++backslashes;
        if (backslashes % 2 == 0)
            return end;
        at = end + 1;
    }
}

// Where a data value's Base64 text stands in the file.
struct TextSpan {
    qsizetype offset;
    qsizetype length;
};

// The index of the first byte from `from` on that is not white space (the size when none is).
qsizetype firstFrom(const QByteArray &json, qsizetype from)
{
    while (from < json.size() && isJsonSpace(json[from]))
        ++from;
    return from;
}

// The index just past the JSON value that starts at `at`, found by its bytes
// alone (strings skipped, brackets counted), or -1. What lies inside is left to
// the reading of the value itself.
qsizetype valueEnd(const QByteArray &json, qsizetype at)
{
    if (at >= json.size())
        return -1;
    const char first = json[at];
    if (first == '"') {
        const qsizetype end = stringEnd(json, at + 1);
        return end < 0 ? -1 : end + 1;
    }
    if (first == '{' || first == '[') {
        qsizetype depth = 0;
        for (qsizetype i = at; i < json.size(); ++i) {
            const char c = json[i];
            if (c == '"') {
                i = stringEnd(json, i + 1);
                if (i < 0)
                    return -1;
            } else if (c == '{' || c == '[') {
                ++depth;
            } else if ((c == '}' || c == ']') && --depth == 0) {
                return i + 1;
            }
        }
        return -1;
    }
    qsizetype i = at;
    while (i < json.size() && !isJsonSpace(json[i]) && json[i] != ',' && json[i] != '}' && json[i] != ']')
        ++i;
    return i == at ? -1 : i;
}

// One JSON value parsed alone; nothing when its bytes do not parse.
std::optional<QJsonValue> parsedAlone(const QByteArray &json, qsizetype at, qsizetype end)
{
    QByteArray wrapped;
    wrapped.reserve(end - at + 2);
    wrapped.append('[').append(json.constData() + at, end - at).append(']');
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(wrapped, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1)
        return std::nullopt;
    return document.array().first();
}

// An entry of "values" read by its bytes: its key (none when the key itself does
// not read; `shownKey` then names it as well as the bytes allow), where its value
// stands, and whether that value reads.
struct EntrySpan {
    std::optional<QString> key;
    QString shownKey;
    qsizetype valueAt;
    qsizetype valueEnd;
    bool reads;
};

// One member of a JSON object: its key when it reads, and the index of its value.
struct MemberKey {
    std::optional<QString> key;
    qsizetype keyEnd; // just past the closing quote
    qsizetype valueAt;
};

// The member whose key's quote stands at `at`; nothing when its bytes are not a member's.
std::optional<MemberKey> memberAt(const QByteArray &json, qsizetype at)
{
    if (at >= json.size() || json[at] != '"')
        return std::nullopt;
    const qsizetype keyClose = stringEnd(json, at + 1);
    if (keyClose < 0)
        return std::nullopt;
    const qsizetype colon = firstFrom(json, keyClose + 1);
    if (colon >= json.size() || json[colon] != ':')
        return std::nullopt;
    const auto key = StoredValueText::string(json, at);
    return MemberKey{key ? std::optional<QString>(key->first) : std::nullopt, keyClose + 1, firstFrom(json, colon + 1)};
}

// After a member's value ending at `end`: the next member's index, or past the
// object's closing brace with `closed` set; -1 when neither follows.
qsizetype afterMember(const QByteArray &json, qsizetype end, bool &closed)
{
    const qsizetype i = firstFrom(json, end);
    closed = i < json.size() && json[i] == '}';
    if (closed)
        return i + 1;
    return i < json.size() && json[i] == ',' ? firstFrom(json, i + 1) : -1;
}

// The entries of the object of "values" that starts at `at`, each value checked
// where it stands, and the index just past it; nothing when its bytes are not an
// object's.
std::optional<QList<EntrySpan>> entriesAt(const QByteArray &json, qsizetype at, qsizetype &end)
{
    QList<EntrySpan> entries;
    qsizetype i = firstFrom(json, at + 1);
    if (i < json.size() && json[i] == '}') {
        end = i + 1;
        return entries;
    }
    for (bool closed = false; !closed;) {
        const std::optional<MemberKey> member = memberAt(json, i);
        if (!member)
            return std::nullopt;
        qsizetype stop = member->key ? StoredValueText::readEnd(json, member->valueAt) : -1;
        bool reads = stop >= 0;
        if (reads) {
            const qsizetype next = firstFrom(json, stop);
            reads = next < json.size() && (json[next] == ',' || json[next] == '}');
        }
        if (!reads && (stop = valueEnd(json, member->valueAt)) < 0)
            return std::nullopt;
        const QString shown =
            member->key ? *member->key : QString::fromUtf8(json.constData() + i + 1, member->keyEnd - i - 2);
        entries.append({member->key, shown, member->valueAt, stop, reads});
        if ((i = afterMember(json, stop, closed)) < 0)
            return std::nullopt;
    }
    end = i;
    return entries;
}

// The entries of a preferences document found by its bytes, each value checked
// where it stands without decoding it: nothing when the document's frame (the
// object, its version and its "values") does not read.
std::optional<QList<EntrySpan>> entrySpansOf(const QByteArray &json)
{
    qsizetype i = firstFrom(json, 0);
    if (i >= json.size() || json[i] != '{')
        return std::nullopt;
    i = firstFrom(json, i + 1);
    std::optional<QList<EntrySpan>> values;
    bool versioned = false;
    bool closed = i < json.size() && json[i] == '}';
    if (closed)
        ++i;
    while (!closed) {
        const std::optional<MemberKey> member = memberAt(json, i);
        if (!member)
            return std::nullopt;
        qsizetype stop = -1;
        // A key given twice: the last one counts, as in a parse of the whole.
        if (member->key == QLatin1String("values")) {
            values.reset();
            if (member->valueAt < json.size() && json[member->valueAt] == '{')
                values = entriesAt(json, member->valueAt, stop);
        }
        if (stop < 0 && (stop = valueEnd(json, member->valueAt)) < 0)
            return std::nullopt;
        if (member->key == QLatin1String("version")) {
            const std::optional<QJsonValue> version = parsedAlone(json, member->valueAt, stop);
            versioned = version && version->toInt(-1) == kFormatVersion;
        }
        if ((i = afterMember(json, stop, closed)) < 0)
            return std::nullopt;
    }
    if (firstFrom(json, i) != json.size() || !versioned)
        return std::nullopt;
    return values;
}

// A data value of at least kTextKeptFromBytes of plain Base64 text, exactly
// {"data":"..."} with white space anywhere between: where its text stands.
std::optional<TextSpan> largeDataText(const QByteArray &json, qsizetype at, qsizetype end)
{
    qsizetype i = firstFrom(json, at);
    const auto expect = [&](const char *token) {
        const qsizetype length = qsizetype(std::strlen(token));
        if (end - i < length || std::memcmp(json.constData() + i, token, size_t(length)) != 0)
            return false;
        i = firstFrom(json, i + length);
        return true;
    };
    if (!expect("{") || !expect("\"data\"") || !expect(":") || i >= end || json[i] != '"')
        return std::nullopt;
    const qsizetype textAt = i + 1;
    const qsizetype textEnd = stringEnd(json, textAt);
    if (textEnd < 0 || textEnd >= end)
        return std::nullopt;
    i = firstFrom(json, textEnd + 1);
    if (!expect("}") || i != end)
        return std::nullopt;
    const qsizetype length = textEnd - textAt;
    if (length < kTextKeptFromBytes ||
        !StoredValueText::isPlainBase64(QByteArrayView(json.constData() + textAt, length)))
        return std::nullopt;
    return TextSpan{textAt, length};
}

} // namespace

PreferencesDomain::PreferencesDomain(const QString &folder, QObject *parent)
    : QObject(parent), m_folder(folder), m_filePath(QDir(folder).filePath(QStringLiteral("preferences.json")))
{
    m_writer.setMaxThreadCount(1);
    m_retry.setSingleShot(true);
    m_retry.setInterval(kRetryIntervalMs);
    connect(&m_retry, &QTimer::timeout, this, &PreferencesDomain::writeInBackground);
    load();
    if (auto *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &PreferencesDomain::flush, Qt::DirectConnection);
}

PreferencesDomain::~PreferencesDomain()
{
    m_writer.waitForDone();
    flush();
}

QString PreferencesDomain::standardFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("corvane"));
}

PreferencesDomain &PreferencesDomain::standard()
{
    static auto *domain = new PreferencesDomain(standardFolder());
    return *domain;
}

QVariant PreferencesDomain::normalized(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return value;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::Short:
        return QVariant(value.toLongLong());
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return {};
        return QVariant(value.toLongLong());
    case QMetaType::Float:
        return QVariant(double(value.toFloat()));
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        QVariantList out;
        for (const QVariant &element : value.toList()) {
            QVariant n = normalized(element);
            if (!n.isValid())
                return {};
            out.append(n);
        }
        return QVariant(out);
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        QVariantMap out;
        const QVariantMap in = value.toMap();
        for (auto it = in.cbegin(); it != in.cend(); ++it) {
            QVariant n = normalized(it.value());
            if (!n.isValid())
                return {};
            out.insert(it.key(), n);
        }
        return QVariant(out);
    }
    default:
        return {};
    }
}

QByteArray PreferencesDomain::encode(const QHash<QString, QVariant> &values)
{
    StoredValues stored;
    stored.reserve(values.size());
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        stored.insert(it.key(), StoredValue::of(it.value()));
    return encodeStored(stored);
}

QByteArray PreferencesDomain::encodeStored(const StoredValues &values)
{
    // The JSON of {"values": {...}, "version": 1}, written entry by entry: a value
    // nobody changed goes in as the text it had in the file, and a data value (the
    // stores' lists, megabytes of them) as its Base64 text, which needs no escaping.
    // Through QJsonObject it would be widened to UTF-16, copied into the document
    // and scanned again on every write.
    QStringList keys = values.keys();
    std::sort(keys.begin(), keys.end());
    QByteArray out = QByteArrayLiteral("{\"values\":{");
    for (const QString &key : keys) {
        const StoredValue &stored = *values.constFind(key);
        if (out.back() != '{')
            out.append(',');
        out.append(jsonText(key)).append(':');
        if (stored.encoded() && stored.json)
            out.append(stored.text());
        else if (stored.encoded() || stored.value.typeId() == QMetaType::QByteArray)
            out.append("{\"data\":\"")
                .append(stored.encoded() ? stored.text() : stored.value.toByteArray().toBase64())
                .append("\"}");
        else
            out.append(jsonText(encodeValue(stored.value)));
    }
    out.append("},\"version\":").append(QByteArray::number(kFormatVersion)).append('}');
    return out;
}

std::optional<QHash<QString, QVariant>> PreferencesDomain::decode(const QByteArray &json)
{
    const std::optional<Decoded> read = decodedByBytes(json);
    if (!read || !read->unreadable.isEmpty())
        return std::nullopt;
    QHash<QString, QVariant> values;
    values.reserve(read->values.size());
    for (auto it = read->values.cbegin(); it != read->values.cend(); ++it)
        values.insert(it.key(), it->decoded());
    return values;
}

std::optional<PreferencesDomain::Decoded> PreferencesDomain::decodedByBytes(const QByteArray &json)
{
    const std::optional<QList<EntrySpan>> entries = entrySpansOf(json);
    if (!entries)
        return std::nullopt;
    Decoded result;
    result.values.reserve(entries->size());
    // A key given twice: the last one counts, as in a parse of the whole.
    for (const EntrySpan &entry : *entries) {
        std::optional<StoredValue> value;
        if (entry.key) {
            if (const std::optional<TextSpan> text = largeDataText(json, entry.valueAt, entry.valueEnd))
                value = StoredValue{QVariant(), json, text->offset, text->length, false};
            else if (entry.reads)
                value = StoredValue::ofText(json, entry.valueAt, entry.valueEnd - entry.valueAt);
        }
        result.unreadable.removeAll(entry.shownKey);
        if (value) {
            result.values.insert(*entry.key, *value);
        } else {
            result.values.remove(entry.shownKey);
            result.unreadable.append(entry.shownKey);
        }
    }
    return result;
}

void PreferencesDomain::load()
{
    // A write killed before its rename leaves its temporary file: as large as the
    // file, and never read.
    AtomicFile::removeLeftoverTemporaries(m_filePath);
    const RegularFileRead file = RegularFile::read(m_filePath, kMaxFileBytes);
    switch (file.outcome) {
    case RegularFileRead::Outcome::missing:
        return;
    case RegularFileRead::Outcome::read:
        if (auto decoded = decodedByBytes(file.bytes)) {
            m_values = std::move(decoded->values);
            if (!decoded->unreadable.isEmpty()) {
                m_unreadableKeys = std::move(decoded->unreadable);
                m_unreadableKeys.sort();
                keepCopyAside(file.bytes);
            }
            return;
        }
        setAside(QStringLiteral("its content is not a preferences file"));
        return;
    case RegularFileRead::Outcome::notRegular:
        setAside(QStringLiteral("it is ") + file.problem + QStringLiteral(", not a regular file"));
        return;
    case RegularFileRead::Outcome::tooLarge:
    case RegularFileRead::Outcome::failed:
        setAside(file.problem);
        return;
    }
}

namespace {

// A name beside `path` that nothing has yet: <path>.unreadable-<time>[-n].
QString freeAsideName(const QString &path)
{
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    QString aside = path + QStringLiteral(".unreadable-") + stamp;
    struct stat taken {};
    for (int n = 2; ::lstat(QFile::encodeName(aside).constData(), &taken) == 0; ++n)
        aside = path + QStringLiteral(".unreadable-%1-%2").arg(stamp).arg(n);
    return aside;
}

// Writes `bytes` to a new file at `path` (never one that exists), owner-only and
// synced; a part written is removed again. Returns the error, or 0.
int writeNewFile(const QString &path, const QByteArray &bytes)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return errno;
    int error = 0;
    for (qsizetype done = 0; done < bytes.size() && error == 0;) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0)
            done += n;
        else if (n < 0 && errno != EINTR)
            error = errno;
    }
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0)
        ::unlink(name.constData());
    return error;
}

} // namespace

namespace {

// A copy kept by an earlier start that holds `bytes`, or nothing: a file that
// could not be replaced keeps its unreadable values, start after start, and is
// kept once.
QString keptCopyOf(const QString &path, const QByteArray &bytes)
{
    const QFileInfo file(path);
    const QDir folder = file.dir();
    const QStringList names =
        folder.entryList({file.fileName() + QStringLiteral(".unreadable-*")}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &name : names) {
        const QString candidate = folder.filePath(name);
        struct stat st {};
        if (::lstat(QFile::encodeName(candidate).constData(), &st) != 0 || !S_ISREG(st.st_mode) ||
            st.st_size != bytes.size() || st.st_uid != ::geteuid())
            continue;
        const RegularFileRead read = RegularFile::read(candidate, bytes.size());
        if (read.outcome != RegularFileRead::Outcome::read || read.bytes != bytes)
            continue;
        // Kept by an earlier version as a second name of the file, with its mode:
        // owner-only now, unless that name is still the user's file itself.
        if ((st.st_mode & 077) != 0 && st.st_nlink == 1)
            ::chmod(QFile::encodeName(candidate).constData(), 0600);
        return candidate;
    }
    return {};
}

} // namespace

void PreferencesDomain::keepCopyAside(const QByteArray &bytes)
{
    const QString keys = m_unreadableKeys.join(QStringLiteral(", "));
    if (const QString kept = keptCopyOf(m_filePath, bytes); !kept.isEmpty()) {
        m_quarantined = kept;
        qCWarning(lcPreferences).noquote() << "preferences file" << m_filePath << ": the values of" << keys
                                           << "could not be read and are left out; the file as it was is kept as"
                                           << kept << "since an earlier start";
        return;
    }
    // A second name for the file needs no room and reads nothing; the next write
    // replaces the file by a new one, so the old one stays as it is under that
    // name. Only for a file that is ours and owner-only already: the second name
    // shares its mode, and every kept copy is owner-only. A link leads to its
    // target (which is what gets replaced); otherwise (another owner or mode, or
    // another file system than the folder) the bytes read are copied instead.
    const QString aside = freeAsideName(m_filePath);
    const QByteArray from = QFile::encodeName(m_filePath);
    const QByteArray to = QFile::encodeName(aside);
    struct stat st {};
    const bool ownerOnly = ::stat(from.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                           (st.st_mode & 07777) == 0600;
    int error = 0;
    if (!ownerOnly || ::linkat(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), AT_SYMLINK_FOLLOW) != 0)
        error = writeNewFile(aside, bytes);
    if (error == 0) {
        m_quarantined = aside;
        qCWarning(lcPreferences).noquote()
            << "preferences file" << m_filePath << ": the values of" << keys
            << "could not be read and are left out; the file as it was is kept as" << aside;
    } else {
        m_quarantined = m_filePath;
        qCCritical(lcPreferences).noquote() << "preferences file" << m_filePath << ": the values of" << keys
                                            << "could not be read, and the file could not be kept aside ("
                                            << std::strerror(error) << "); storing nothing";
    }
}

void PreferencesDomain::setAside(const QString &why)
{
    // Never overwrite what we could not read: rename it, whatever it is, without
    // opening it (QFile::rename would fall back to copying, which reads it).
    const QString aside = freeAsideName(m_filePath);
    const bool moved = ::rename(QFile::encodeName(m_filePath).constData(), QFile::encodeName(aside).constData()) == 0;
    const int error = errno;
    if (moved) {
        m_quarantined = aside;
        qCWarning(lcPreferences).noquote() << "preferences file" << m_filePath << "not read:" << why
                                           << "- moved aside to" << aside << "and starting from defaults";
    } else {
        // Keep the unreadable file untouched: writes go nowhere until it is dealt with.
        m_quarantined = m_filePath;
        qCCritical(lcPreferences).noquote()
            << "preferences file" << m_filePath << "not read:" << why << "- and it could not be moved aside ("
            << std::strerror(error) << "); starting from defaults and storing nothing";
    }
}

PreferencesDomain::StoredValue PreferencesDomain::StoredValue::ofText(const QByteArray &file, qsizetype offset,
                                                                      qsizetype length)
{
    if (length >= kTextKeptFromBytes)
        return {QVariant(), file, offset, length, true};
    return {QVariant(), QByteArray(file.constData() + offset, length), 0, length, true};
}

QVariant PreferencesDomain::StoredValue::decoded() const
{
    if (!encoded() || (json && value.isValid()))
        return value;
    if (json)
        return StoredValueText::decoded(text()).value_or(QVariant());
    const QByteArray base64 = text(); // a const lvalue: decoding in place would copy the file's bytes first
    return QVariant(QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors).decoded);
}

bool PreferencesDomain::StoredValue::holds(const QVariant &other) const
{
    if (!encoded())
        return value.metaType() == other.metaType() && value == other;
    if (json) {
        // As it would be written: the same text is the same value.
        if (jsonText(encodeValue(other)) == text())
            return true;
        // Spelled otherwise (by hand): compared decoded, unless that means decoding megabytes.
        const QVariant mine = value.isValid() || length < kTextKeptFromBytes ? decoded() : QVariant();
        return mine.isValid() && mine.metaType() == other.metaType() && mine == other;
    }
    if (other.typeId() != QMetaType::QByteArray)
        return false;
    // The decoded size follows from the text's: only data of that size is decoded to compare.
    qsizetype digits = length;
    while (digits > 0 && file[offset + digits - 1] == '=')
        --digits;
    return other.toByteArray().size() == digits * 6 / 8 && decoded() == other;
}

PreferencesDomain::StoredValue PreferencesDomain::storedValue(const QString &key) const
{
    QMutexLocker lock(&m_dataLock);
    return m_values.value(key);
}

QVariant PreferencesDomain::decodedValue(const QString &key, bool orDefault) const
{
    StoredValue stored;
    {
        QMutexLocker lock(&m_dataLock);
        auto it = m_values.constFind(key);
        if (it == m_values.cend())
            return orDefault ? m_defaults.value(key) : QVariant();
        if (!it->encoded() || (it->json && it->value.isValid()))
            return it->value;
        stored = *it;
    }
    // Decoded without the lock: megabytes take a while.
    const QVariant value = stored.decoded();
    QMutexLocker lock(&m_dataLock);
    // Kept unless the value changed meanwhile. A value's text stays what is
    // written back; data's bytes go with the last text in them.
    auto it = m_values.find(key);
    if (it != m_values.end() && it->encoded() && it->file.constData() == stored.file.constData() &&
        it->offset == stored.offset) {
        if (it->json)
            it->value = value;
        else
            *it = StoredValue::of(value);
    }
    return value;
}

std::optional<StoredValueText::Strings> PreferencesDomain::distinctStrings(const QString &key) const
{
    StoredValue stored;
    {
        QMutexLocker lock(&m_dataLock);
        auto it = m_values.constFind(key);
        if (it == m_values.cend())
            return StoredValueText::distinctStrings(m_defaults.value(key));
        stored = *it;
    }
    if (stored.encoded() && stored.json && !stored.value.isValid())
        return StoredValueText::distinctStrings(QByteArrayView(stored.text()));
    return StoredValueText::distinctStrings(stored.decoded());
}

QVariant PreferencesDomain::object(const QString &key) const
{
    return decodedValue(key, true);
}

QVariant PreferencesDomain::storedObject(const QString &key) const
{
    return decodedValue(key, false);
}

bool PreferencesDomain::contains(const QString &key) const
{
    QMutexLocker lock(&m_dataLock);
    return m_values.contains(key);
}

QStringList PreferencesDomain::storedKeys() const
{
    QMutexLocker lock(&m_dataLock);
    return m_values.keys();
}

void PreferencesDomain::set(const QString &key, const QVariant &value)
{
    const QVariant stored = normalized(value);
    if (!stored.isValid()) {
        qCWarning(lcPreferences) << "refusing to store a value of kind" << value.metaType().name() << "under" << key;
        return;
    }
    {
        QMutexLocker lock(&m_dataLock);
        // A value set again as it is stays as it is: a large list stored again
        // unchanged must not rewrite the whole file.
        const auto it = m_values.constFind(key);
        if (it != m_values.constEnd() && it->holds(stored))
            return;
        m_values.insert(key, StoredValue::of(stored));
        ++m_generation;
    }
    markDirty();
    Q_EMIT valueChanged(key);
}

void PreferencesDomain::remove(const QString &key)
{
    {
        QMutexLocker lock(&m_dataLock);
        if (m_values.remove(key) == 0)
            return;
        ++m_generation;
    }
    markDirty();
    Q_EMIT valueChanged(key);
}

void PreferencesDomain::noteValueKeptAside(const QString &key, const QString &keptUnder, bool nothingRead)
{
    {
        QMutexLocker lock(&m_dataLock);
        m_keptAside.insert(key, {keptUnder, nothingRead});
    }
    Q_EMIT valueKeptAside(key);
}

QMap<QString, PreferencesDomain::KeptAside> PreferencesDomain::valuesKeptAside() const
{
    QMutexLocker lock(&m_dataLock);
    return m_keptAside;
}

void PreferencesDomain::registerDefault(const QString &key, const QVariant &value)
{
    const QVariant stored = normalized(value);
    QMutexLocker lock(&m_dataLock);
    if (stored.isValid())
        m_defaults.insert(key, stored);
}

QVariant PreferencesDomain::registeredDefault(const QString &key) const
{
    QMutexLocker lock(&m_dataLock);
    return m_defaults.value(key);
}

void PreferencesDomain::markDirty()
{
    // One write per event-loop turn: the first change of a turn queues it, the
    // rest ride along.
    if (m_writeQueued.exchange(true))
        return;
    if (!QCoreApplication::instance()) {
        m_writeQueued = false;
        flush();
        return;
    }
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_writeQueued = false;
            writeInBackground();
        },
        Qt::QueuedConnection);
}

void PreferencesDomain::writeInBackground()
{
    // The values are taken here, after the turn, not on the writer thread: there
    // they could be taken between two changes made together (a store's list and
    // its count), and a kill would find one without the other.
    // Named, not bound: a lambda may capture a structured binding only since C++20, which clang 14 lacks.
    const std::pair<StoredValues, quint64> now = current();
    m_writer.start([this, snapshot = now.first, generation = now.second] { writeSnapshot(snapshot, generation); });
}

std::pair<PreferencesDomain::StoredValues, quint64> PreferencesDomain::current() const
{
    QMutexLocker lock(&m_dataLock);
    return {m_values, m_generation};
}

bool PreferencesDomain::flush()
{
    auto [snapshot, generation] = current();
    return writeSnapshot(snapshot, generation);
}

void PreferencesDomain::whenWritten(QObject *context, std::function<void(bool)> then)
{
    const std::pair<StoredValues, quint64> now = current();
    const StoredValues &snapshot = now.first;
    const quint64 generation = now.second;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        then(writeSnapshot(snapshot, generation));
        return;
    }
    // The guard is read on the context's thread only; a GUI-thread context is
    // reached through the application object, which outlives the writer.
    QPointer<QObject> guard(context);
    QObject *receiver = context && context->thread() == app->thread() ? app : context;
    m_writer.start([this, snapshot, generation, guard, receiver, then = std::move(then)]() mutable {
        const bool written = writeSnapshot(snapshot, generation);
        if (receiver != QCoreApplication::instance() && !guard)
            return;
        QMetaObject::invokeMethod(
            receiver,
            [guard, written, then = std::move(then)] {
                if (guard)
                    then(written);
            },
            Qt::QueuedConnection);
    });
}

bool PreferencesDomain::writeSnapshot(const StoredValues &snapshot, quint64 generation)
{
    QMutexLocker fileLock(&m_fileLock);
    // A newer state may have been written meanwhile (by flush()); never go back.
    if (generation <= m_writtenGeneration)
        return true;
    if (m_quarantined == m_filePath)
        return false;

    // Our own writer, not QSaveFile: that one reports success when the last part
    // of the file never reached the disk (a full disk, a file size limit), and the
    // rename then puts a cut file in place of every setting.
    const std::optional<AtomicFile::Failure> failure = AtomicFile::replace(
        m_filePath, encodeStored(snapshot), {AtomicFile::Access::ownerOnly, AtomicFile::Link::kept, {}});
    if (failure) {
        qCWarning(lcPreferences).noquote()
            << "cannot write preferences to" << m_filePath << ":" << failure->reason << "- the file is left as it was";
        if (!m_storingFails) {
            m_storingFails = true;
            Q_EMIT storingFailed(failure->noSpace());
        }
        // Nothing says when there is room again (space freed, a quota raised):
        // the values are tried again until they are on the disk, so a change
        // refused now is not lost to a kill before the next change or the quit.
        if (QCoreApplication::instance())
            QMetaObject::invokeMethod(
                this, [this] { m_retry.start(); }, Qt::QueuedConnection);
        return false;
    }
    m_writtenGeneration = generation;
    if (m_storingFails) {
        m_storingFails = false;
        qCInfo(lcPreferences).noquote() << "preferences written again to" << m_filePath;
        Q_EMIT storingRecovered();
    }
    return true;
}
