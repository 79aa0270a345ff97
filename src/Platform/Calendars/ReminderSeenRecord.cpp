/*
 * Maps each reminder's UID to the place it was last found, and stores that map as JSON. The owner
 * loads it with fromJson, passes every scan to compare, and saves toJson when told that something
 * changed. compare updates the map as it judges, so a second call with the same scan does not
 * report the same deletions. There is no locking here: VdirCalendarBackend uses its record under
 * its own mutex.
 */
#include "Platform/Calendars/ReminderSeenRecord.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cerrno>
#include <sys/stat.h>

namespace {

// Written by toJson; fromJson tells the formats apart by their shape, not by this number.
constexpr int kVersion = 2;

// One name inside a folder, nothing that leads elsewhere.
bool isPlainName(const QString &name)
{
    // These names are read from a file and joined to the root in provenGone, where "../x" would
    // make the check look in another folder.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

std::optional<quint64> number(const QJsonValue &value)
{
    bool ok = false;
    // Device and inode are kept as decimal text, since a double cannot hold every 64-bit value
    // exactly. A missing value or a bare JSON number gives an empty string here and is refused.
    const quint64 n = value.toString().toULongLong(&ok);
    return ok ? std::optional(n) : std::nullopt;
}

std::optional<ReminderSeenRecord::Place> placeFrom(const QJsonValue &value)
{
    ReminderSeenRecord::Place place;
    if (value.isString()) { // an earlier version: the list folder's name alone
        place.folder = value.toString();
        return isPlainName(place.folder) ? std::optional(place) : std::nullopt;
    }
    const QJsonObject object = value.toObject();
    place.folder = object.value(QLatin1String("folder")).toString();
    place.file = object.value(QLatin1String("file")).toString();
    const std::optional<quint64> device = number(object.value(QLatin1String("device")));
    const std::optional<quint64> inode = number(object.value(QLatin1String("inode")));
    // An object must be whole: one without its inode is dropped, not reduced to a folder name.
    if (!isPlainName(place.folder) || !isPlainName(place.file) || !device || !inode)
        return std::nullopt;
    place.folderIdentity = FolderIdentity{*device, *inode};
    return place;
}

} // namespace

ReminderSeenRecord ReminderSeenRecord::fromJson(const QByteArray &bytes)
{
    ReminderSeenRecord record;
    const QJsonObject stored = QJsonDocument::fromJson(bytes).object();
    // This version's record holds its entries under "reminders"; an earlier
    // one is a flat object of list folder names.
    const QJsonValue current = stored.value(QLatin1String("reminders"));
    // The type decides, not the key alone: in a flat record, a reminder whose UID is "reminders"
    // has a string there and is still read as an entry.
    const QJsonObject entries = current.isObject() ? current.toObject() : stored;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it.key().isEmpty())
            continue;
        if (const std::optional<Place> place = placeFrom(it.value()))
            record.m_places.insert(it.key(), *place);
    }
    return record;
}

QByteArray ReminderSeenRecord::toJson() const
{
    QJsonObject entries;
    for (auto it = m_places.cbegin(); it != m_places.cend(); ++it) {
        const Place &p = it.value();
        // Such an entry goes back as a bare string, which placeFrom accepts, until a scan finds
        // the reminder and stores its full place.
        if (!p.folderIdentity || p.file.isEmpty()) {
            entries.insert(it.key(), p.folder); // still only what the earlier version knew
            continue;
        }
        entries.insert(it.key(), QJsonObject{{QStringLiteral("folder"), p.folder},
                                             {QStringLiteral("file"), p.file},
                                             {QStringLiteral("device"), QString::number(p.folderIdentity->device)},
                                             {QStringLiteral("inode"), QString::number(p.folderIdentity->inode)}});
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("version"), kVersion}, {QStringLiteral("reminders"), entries}})
        .toJson(QJsonDocument::Compact);
}

std::optional<FolderIdentity> ReminderSeenRecord::identify(const QString &folder)
{
    struct stat st {};
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    // An inode number is unique only within its device, so both are needed.
    return FolderIdentity{quint64(st.st_dev), quint64(st.st_ino)};
}

std::optional<ReminderSeenRecord::Place> ReminderSeenRecord::place(const QString &reminder) const
{
    const auto it = m_places.constFind(reminder);
    return it == m_places.cend() ? std::nullopt : std::optional(*it);
}

bool ReminderSeenRecord::insert(const QString &reminder, const Place &place)
{
    const auto it = m_places.constFind(reminder);
    // Storing the same place again reports no change, which spares the owner a needless write.
    if (it != m_places.cend() && *it == place)
        return false;
    m_places.insert(reminder, place);
    return true;
}

bool ReminderSeenRecord::remove(const QString &reminder)
{
    return m_places.remove(reminder) > 0;
}

bool ReminderSeenRecord::provenGone(const QString &root, const Place &place)
{
    if (!place.folderIdentity || !isPlainName(place.folder) || !isPlainName(place.file))
        return false;
    const QString folder = QDir(root).filePath(place.folder);
    // A folder that is missing now has no identity and differs as well, so an unmounted list
    // proves nothing.
    if (identify(folder) != place.folderIdentity)
        return false;
    // Nothing at all under the item's name: a file that is there but holds
    // something else, or cannot be read, proves nothing.
    struct stat st {};
    // lstat does not follow links, so a dangling link still counts as present. Only ENOENT is
    // proof; a refusal such as EACCES is not.
    return ::lstat(QFile::encodeName(QDir(folder).filePath(place.file)).constData(), &st) != 0 && errno == ENOENT;
}

ReminderSeenRecord::Verdict ReminderSeenRecord::compare(const QString &root, const QHash<QString, Place> &found,
                                                        bool complete, bool *changed)
{
    Verdict verdict;
    bool any = false;
    // Say the record has A, B and C and a complete scan finds only A. B's file is missing from its
    // unchanged folder, so B is gone and erased; C's folder is absent, so C is stranded, stays,
    // and is reported again next time.
    if (complete) {
        for (auto it = m_places.begin(); it != m_places.end();) {
            if (found.contains(it.key())) {
                ++it;
            } else if (provenGone(root, it.value())) {
                verdict.gone.append(it.key());
                it = m_places.erase(it);
                any = true;
            } else {
                verdict.stranded.append(it.key());
                ++it;
            }
        }
    }
    for (auto it = found.cbegin(); it != found.cend(); ++it)
        any = insert(it.key(), it.value()) || any;
    // QHash has no fixed order, so sorting makes the result repeatable.
    verdict.gone.sort();
    verdict.stranded.sort();
    if (changed)
        *changed = any;
    return verdict;
}
