#include "Platform/Preferences/PreferencesDomain.h"

#include "Platform/Files/RegularFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThreadPool>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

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

std::optional<QVariant> decodeValue(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject object = json.toObject();
    if (object.size() != 1)
        return std::nullopt;
    const QString kind = object.begin().key();
    const QJsonValue payload = object.begin().value();
    if (kind == QLatin1String("bool") && payload.isBool())
        return QVariant(payload.toBool());
    if (kind == QLatin1String("int") && payload.isString()) {
        bool ok = false;
        const qint64 n = payload.toString().toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        return QVariant(n);
    }
    if (kind == QLatin1String("double")) {
        if (payload.isDouble())
            return QVariant(payload.toDouble());
        const QString text = payload.toString();
        if (text == QLatin1String("nan"))
            return QVariant(std::nan(""));
        if (text == QLatin1String("inf"))
            return QVariant(INFINITY);
        if (text == QLatin1String("-inf"))
            return QVariant(-INFINITY);
        return std::nullopt;
    }
    if (kind == QLatin1String("string") && payload.isString())
        return QVariant(payload.toString());
    if (kind == QLatin1String("data") && payload.isString()) {
        auto result =
            QByteArray::fromBase64Encoding(payload.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!result)
            return std::nullopt;
        return QVariant(*result);
    }
    if (kind == QLatin1String("array") && payload.isArray()) {
        QVariantList list;
        for (const QJsonValue &element : payload.toArray()) {
            auto decoded = decodeValue(element);
            if (!decoded)
                return std::nullopt;
            list.append(*decoded);
        }
        return QVariant(list);
    }
    if (kind == QLatin1String("dict") && payload.isObject()) {
        QVariantMap map;
        const QJsonObject dict = payload.toObject();
        for (auto it = dict.begin(); it != dict.end(); ++it) {
            auto decoded = decodeValue(it.value());
            if (!decoded)
                return std::nullopt;
            map.insert(it.key(), *decoded);
        }
        return QVariant(map);
    }
    return std::nullopt;
}

} // namespace

PreferencesDomain::PreferencesDomain(const QString &folder, QObject *parent)
    : QObject(parent), m_folder(folder), m_filePath(QDir(folder).filePath(QStringLiteral("preferences.json")))
{
    m_writer.setMaxThreadCount(1);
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
    // The JSON of {"values": {...}, "version": 1}, written entry by entry: a data
    // value (the stores' lists, megabytes of them) goes in as its Base64 text, which
    // needs no escaping. Through QJsonObject it would be widened to UTF-16, copied
    // into the document and scanned again on every write.
    QStringList keys = values.keys();
    std::sort(keys.begin(), keys.end());
    QByteArray out = QByteArrayLiteral("{\"values\":{");
    for (const QString &key : keys) {
        const QVariant &value = values[key];
        const bool data = value.typeId() == QMetaType::QByteArray;
        // "key":{...}, the one entry of a compact object without its braces.
        QByteArray entry = QJsonDocument(QJsonObject{{key, data ? QJsonObject{{QStringLiteral("data"), QString()}}
                                                                : encodeValue(value)}})
                               .toJson(QJsonDocument::Compact);
        entry = entry.sliced(1, entry.size() - 2);
        if (out.back() != '{')
            out.append(',');
        if (data) {
            entry.chop(2); // the empty text's closing quote and the brace: "key":{"data":"
            out.append(entry).append(value.toByteArray().toBase64()).append("\"}");
        } else {
            out.append(entry);
        }
    }
    out.append("},\"version\":").append(QByteArray::number(kFormatVersion)).append('}');
    return out;
}

std::optional<QHash<QString, QVariant>> PreferencesDomain::decode(const QByteArray &json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject root = document.object();
    if (root.value(QStringLiteral("version")).toInt(-1) != kFormatVersion)
        return std::nullopt;
    const QJsonValue entries = root.value(QStringLiteral("values"));
    if (!entries.isObject())
        return std::nullopt;
    QHash<QString, QVariant> values;
    const QJsonObject object = entries.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        auto decoded = decodeValue(it.value());
        if (!decoded)
            return std::nullopt;
        values.insert(it.key(), *decoded);
    }
    return values;
}

void PreferencesDomain::load()
{
    const RegularFileRead file = RegularFile::read(m_filePath, kMaxFileBytes);
    switch (file.outcome) {
    case RegularFileRead::Outcome::missing:
        return;
    case RegularFileRead::Outcome::read:
        if (auto decoded = decode(file.bytes)) {
            m_values = std::move(*decoded);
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

void PreferencesDomain::setAside(const QString &why)
{
    // Never overwrite what we could not read: rename it, whatever it is, without
    // opening it (QFile::rename would fall back to copying, which reads it).
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    QString aside = m_filePath + QStringLiteral(".unreadable-") + stamp;
    struct stat taken {};
    for (int n = 2; ::lstat(QFile::encodeName(aside).constData(), &taken) == 0; ++n)
        aside = m_filePath + QStringLiteral(".unreadable-%1-%2").arg(stamp).arg(n);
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

QVariant PreferencesDomain::object(const QString &key) const
{
    QMutexLocker lock(&m_dataLock);
    auto it = m_values.constFind(key);
    if (it != m_values.cend())
        return *it;
    return m_defaults.value(key);
}

QVariant PreferencesDomain::storedObject(const QString &key) const
{
    QMutexLocker lock(&m_dataLock);
    return m_values.value(key);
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
        if (it != m_values.constEnd() && it->metaType() == stored.metaType() && *it == stored)
            return;
        m_values.insert(key, stored);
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
            // The values are taken here, after the turn, not on the writer thread:
            // there they could be taken between two changes made together (a
            // store's list and its count), and a kill would find one without the other.
            m_writeQueued = false;
            QHash<QString, QVariant> snapshot;
            quint64 generation = 0;
            {
                QMutexLocker lock(&m_dataLock);
                snapshot = m_values;
                generation = m_generation;
            }
            m_writer.start([this, snapshot, generation] { writeSnapshot(snapshot, generation); });
        },
        Qt::QueuedConnection);
}

bool PreferencesDomain::flush()
{
    QHash<QString, QVariant> snapshot;
    quint64 generation = 0;
    {
        QMutexLocker lock(&m_dataLock);
        snapshot = m_values;
        generation = m_generation;
    }
    return writeSnapshot(snapshot, generation);
}

bool PreferencesDomain::writeSnapshot(const QHash<QString, QVariant> &snapshot, quint64 generation)
{
    QMutexLocker fileLock(&m_fileLock);
    // A newer state may have been written meanwhile (by flush()); never go back.
    if (generation <= m_writtenGeneration)
        return true;
    if (m_quarantined == m_filePath)
        return false;

    QDir().mkpath(m_folder);
    ::chmod(QFile::encodeName(m_folder).constData(), 0700);

    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(lcPreferences).noquote() << "cannot write preferences:" << file.errorString();
        return false;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(encode(snapshot));
    if (!file.commit()) {
        qCWarning(lcPreferences).noquote() << "cannot write preferences:" << file.errorString();
        return false;
    }
    m_writtenGeneration = generation;
    return true;
}
