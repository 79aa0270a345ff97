#include "Models/StagedFile.h"

#include "Models/ByteCountText.h"
#include "Models/StoredJson.h"

#include <QFileInfo>

StagedFile::Snapshot StagedFile::snapshot(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists()) {
        // A folder's size is that of its own entry, not of its contents.
        return {true, info.isDir(), info.size()};
    }
    return {false, looksLikeFolder(path), 0};
}

bool StagedFile::looksLikeFolder(const QString &path)
{
    return path.endsWith(u'/') || !path.contains(u'.');
}

StagedFile StagedFile::make(const QString &path, std::optional<QString> name, QUuid id, QDateTime addedAt,
                            std::optional<QDateTime> lastOpenedAt, std::optional<qint64> sizeBytes,
                            std::optional<bool> isDirectory, std::optional<bool> existsOnDisk)
{
    StagedFile f;
    f.id = id;
    f.path = path;
    f.addedAt = std::move(addedAt);
    f.lastOpenedAt = std::move(lastOpenedAt);
    f.name = name ? *name : displayName(path);
    const Snapshot s = snapshot(path);
    f.sizeBytes = sizeBytes.value_or(s.sizeBytes);
    f.isDirectory = isDirectory.value_or(s.isDirectory);
    f.existsOnDisk = existsOnDisk.value_or(s.existsOnDisk);
    return f;
}

QString StagedFile::displayName(const QString &path)
{
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(u'/'))
        trimmed.chop(1);
    return trimmed == u"/" ? trimmed : trimmed.section(u'/', -1);
}

StagedFile StagedFile::refreshed() const
{
    return withFacts(snapshot(path));
}

StagedFile StagedFile::withFacts(const Snapshot &facts) const
{
    StagedFile f = *this;
    f.sizeBytes = facts.sizeBytes;
    f.isDirectory = facts.isDirectory;
    f.existsOnDisk = facts.existsOnDisk;
    return f;
}

StagedFile StagedFile::markingOpened(const QDateTime &at) const
{
    StagedFile f = refreshed();
    f.lastOpenedAt = at;
    return f;
}

QString StagedFile::displaySize() const
{
    if (!existsOnDisk)
        return QStringLiteral("文件已移走");
    if (isDirectory)
        return QStringLiteral("文件夹");
    return ByteCountText::file(sizeBytes);
}

QString StagedFile::fileExtension() const
{
    const QString last = name.section(u'/', -1);
    const qsizetype dot = last.lastIndexOf(u'.');
    // A leading dot names a hidden file, not an extension.
    if (dot <= 0)
        return {};
    return last.mid(dot + 1).toLower();
}

QJsonObject StagedFile::toJson() const
{
    QJsonObject o{
        {QStringLiteral("id"), StoredJson::uuidText(id)},
        {QStringLiteral("path"), path},
        {QStringLiteral("name"), name},
        {QStringLiteral("addedAt"), StoredJson::dateToJson(addedAt)},
        {QStringLiteral("sizeBytes"), sizeBytes},
        {QStringLiteral("isDirectory"), isDirectory},
        {QStringLiteral("existsOnDisk"), existsOnDisk},
    };
    if (lastOpenedAt)
        o.insert(QStringLiteral("lastOpenedAt"), StoredJson::dateToJson(*lastOpenedAt));
    return o;
}

namespace {

struct StoredFields {
    QUuid id;
    QString path;
    QString name;
    QDateTime addedAt;
    std::optional<QDateTime> lastOpenedAt;
    std::optional<qint64> sizeBytes;
    std::optional<bool> isDirectory;
    std::optional<bool> existsOnDisk;
};

std::optional<StoredFields> readStored(const QJsonValue &value, QString *error)
{
    StoredJson::ObjectReader r(value);
    StoredFields f;
    f.id = r.required<QUuid>(QStringLiteral("id"));
    f.path = r.required<QString>(QStringLiteral("path"));
    f.name = r.required<QString>(QStringLiteral("name"));
    f.addedAt = r.required<QDateTime>(QStringLiteral("addedAt"));
    f.lastOpenedAt = r.optional<QDateTime>(QStringLiteral("lastOpenedAt"));
    f.sizeBytes = r.optional<qint64>(QStringLiteral("sizeBytes"));
    f.isDirectory = r.optional<bool>(QStringLiteral("isDirectory"));
    f.existsOnDisk = r.optional<bool>(QStringLiteral("existsOnDisk"));
    if (!r.finish(error))
        return std::nullopt;
    return f;
}

} // namespace

std::optional<StagedFile> StagedFile::fromStoredJson(const QJsonValue &value, QString *error, bool *needsDiskFacts)
{
    const std::optional<StoredFields> s = readStored(value, error);
    if (!s)
        return std::nullopt;
    StagedFile f;
    f.id = s->id;
    f.path = s->path;
    f.name = s->name;
    f.addedAt = s->addedAt;
    f.lastOpenedAt = s->lastOpenedAt;
    f.sizeBytes = s->sizeBytes.value_or(0);
    f.isDirectory = s->isDirectory.value_or(looksLikeFolder(f.path));
    f.existsOnDisk = s->existsOnDisk.value_or(true);
    if (needsDiskFacts)
        *needsDiskFacts = !s->sizeBytes || !s->isDirectory || !s->existsOnDisk;
    return f;
}

std::optional<StagedFile> StagedFile::fromJson(const QJsonValue &value, QString *error)
{
    const std::optional<StoredFields> s = readStored(value, error);
    if (!s)
        return std::nullopt;
    return make(s->path, s->name, s->id, s->addedAt, s->lastOpenedAt, s->sizeBytes, s->isDirectory, s->existsOnDisk);
}
