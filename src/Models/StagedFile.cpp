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
    const bool looksLikeFolder = path.endsWith(u'/') || !path.contains(u'.');
    return {false, looksLikeFolder, 0};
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
    if (name) {
        f.name = *name;
    } else {
        QString trimmed = path;
        while (trimmed.size() > 1 && trimmed.endsWith(u'/'))
            trimmed.chop(1);
        f.name = trimmed == u"/" ? trimmed : trimmed.section(u'/', -1);
    }
    const Snapshot s = snapshot(path);
    f.sizeBytes = sizeBytes.value_or(s.sizeBytes);
    f.isDirectory = isDirectory.value_or(s.isDirectory);
    f.existsOnDisk = existsOnDisk.value_or(s.existsOnDisk);
    return f;
}

StagedFile StagedFile::refreshed() const
{
    StagedFile f = *this;
    const Snapshot s = snapshot(path);
    f.sizeBytes = s.sizeBytes;
    f.isDirectory = s.isDirectory;
    f.existsOnDisk = s.existsOnDisk;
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

std::optional<StagedFile> StagedFile::fromJson(const QJsonValue &value, QString *error)
{
    StoredJson::ObjectReader r(value);
    const QUuid id = r.required<QUuid>(QStringLiteral("id"));
    const QString path = r.required<QString>(QStringLiteral("path"));
    const QString name = r.required<QString>(QStringLiteral("name"));
    const QDateTime addedAt = r.required<QDateTime>(QStringLiteral("addedAt"));
    const auto lastOpenedAt = r.optional<QDateTime>(QStringLiteral("lastOpenedAt"));
    const auto sizeBytes = r.optional<qint64>(QStringLiteral("sizeBytes"));
    const auto isDirectory = r.optional<bool>(QStringLiteral("isDirectory"));
    const auto existsOnDisk = r.optional<bool>(QStringLiteral("existsOnDisk"));
    if (!r.finish(error))
        return std::nullopt;
    return make(path, name, id, addedAt, lastOpenedAt, sizeBytes, isDirectory, existsOnDisk);
}
