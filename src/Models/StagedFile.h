#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

// One entry of the file shelf. The last three fields are a cached reading of the
// path, taken on construction, on reading without them, by refreshed() and by
// markingOpened(); they are not kept current otherwise.
struct StagedFile {
    QUuid id;
    QString path;
    QString name;
    QDateTime addedAt;
    std::optional<QDateTime> lastOpenedAt;
    qint64 sizeBytes = 0;
    bool isDirectory = false;
    bool existsOnDisk = false;

    bool operator==(const StagedFile &) const = default;

    struct Snapshot {
        bool existsOnDisk = false;
        bool isDirectory = false;
        qint64 sizeBytes = 0;
    };
    // What the file system says about the path now. A missing path counts as a
    // folder when it ends in "/" or contains no "." at all.
    static Snapshot snapshot(const QString &path);
    // The guess for a path with nothing at it: a folder when it ends in "/" or
    // contains no "." at all.
    static bool looksLikeFolder(const QString &path);

    // The path's last component, trailing slashes ignored ("/" for the root).
    static QString displayName(const QString &path);

    // Takes one snapshot of the path for every on-disk fact not given; without a
    // name, the path's last component (trailing slashes ignored).
    static StagedFile make(const QString &path, std::optional<QString> name = std::nullopt,
                           QUuid id = QUuid::createUuid(), QDateTime addedAt = QDateTime::currentDateTimeUtc(),
                           std::optional<QDateTime> lastOpenedAt = std::nullopt,
                           std::optional<qint64> sizeBytes = std::nullopt,
                           std::optional<bool> isDirectory = std::nullopt,
                           std::optional<bool> existsOnDisk = std::nullopt);

    [[nodiscard]] StagedFile refreshed() const;
    [[nodiscard]] StagedFile markingOpened(const QDateTime &at = QDateTime::currentDateTimeUtc()) const;

    // "文件已移走" when gone, "文件夹" for a folder, else the size as byte-count text.
    [[nodiscard]] QString displaySize() const;
    // The lower-cased extension of name; empty when there is none.
    [[nodiscard]] QString fileExtension() const;

    [[nodiscard]] QJsonObject toJson() const;
    // "id", "path", "name" and "addedAt" are required; the path is always read
    // from disk once, and a stored on-disk key wins over that reading.
    static std::optional<StagedFile> fromJson(const QJsonValue &value, QString *error = nullptr);

    // As fromJson, without touching the disk: absent on-disk keys read as an
    // existing file of size 0 (a folder by the missing-path rule) and set
    // *needsDiskFacts, so the caller can read them where blocking is harmless.
    static std::optional<StagedFile> fromStoredJson(const QJsonValue &value, QString *error, bool *needsDiskFacts);
    // The facts of a snapshot put in place of the cached ones.
    [[nodiscard]] StagedFile withFacts(const Snapshot &facts) const;
};
