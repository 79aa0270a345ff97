#include "Services/Launcher/AppScanner.h"

#include "Foundation/Runtime/SingleFlightCache.h"
#include "Foundation/Text/LocalizedCompare.h"
#include "Platform/DesktopEntries/DesktopEntry.h"

#include <QFile>
#include <QSet>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>

namespace AppScanner {
namespace {

SingleFlightCache<QList<LaunchableApp>> &state()
{
    // Never destroyed: a scan may still be running when the process exits.
    static auto *cache = new SingleFlightCache<QList<LaunchableApp>>(&scan, BackgroundWork::QoS::userInitiated);
    return *cache;
}

QDateTime fromTimestamp(const struct statx_timestamp &t)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000);
}

// Dates and size come from the entry file itself (a link's own, not its
// target's); without them the record has no dates and a size of 0.
LaunchableApp record(const DesktopEntry &entry)
{
    LaunchableApp app;
    app.name = entry.name;
    app.bundlePath = entry.filePath;
    app.systemImage = QStringLiteral("app.fill");
    app.kind = LaunchableKind::application;

    struct statx attributes {};
    const QByteArray path = QFile::encodeName(entry.filePath);
    if (statx(AT_FDCWD, path.constData(), AT_SYMLINK_NOFOLLOW, STATX_SIZE | STATX_MTIME | STATX_BTIME, &attributes) !=
        0)
        return app;
    if (attributes.stx_mask & STATX_MTIME) {
        app.lastOpened = app.dateModified = fromTimestamp(attributes.stx_mtime);
    }
    if (attributes.stx_mask & STATX_BTIME) {
        app.dateAdded = app.dateCreated = fromTimestamp(attributes.stx_btime);
    }
    if (attributes.stx_mask & STATX_SIZE)
        app.sizeBytes = qint64(attributes.stx_size);
    return app;
}

} // namespace

void scanAsync(bool force, Completion completion)
{
    state().request(force, std::move(completion));
}

QList<LaunchableApp> scan()
{
    QList<DesktopEntry> entries = DesktopEntry::listShown();
    // GIO lists in hash order; the path order makes equal names come out the same every time.
    std::sort(entries.begin(), entries.end(),
              [](const DesktopEntry &a, const DesktopEntry &b) { return a.filePath < b.filePath; });

    QList<LaunchableApp> apps;
    QSet<QString> seen;
    for (const DesktopEntry &entry : entries) {
        if (entry.filePath.isEmpty() || seen.contains(entry.filePath))
            continue;
        seen.insert(entry.filePath);
        apps.append(record(entry));
    }

    const auto less = LocalizedCompare::caseInsensitiveLess();
    std::stable_sort(apps.begin(), apps.end(),
                     [&](const LaunchableApp &a, const LaunchableApp &b) { return less(a.name, b.name); });
    return apps;
}

void clearCache()
{
    state().clear();
}

} // namespace AppScanner
