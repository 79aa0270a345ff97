/*
 * Loads photo previews off the GUI thread and hands them back with an access state. loadPreviews
 * asks the library for its authorization first: with access it fetches there and turns to the
 * folder scan only when nothing usable comes back, without access it scans the folder at once.
 * Fetching, scanning and decoding run on the background pool, and each result returns through
 * deliver, which queues it on the GUI thread and drops it if the context object has died. Nothing
 * is kept between calls, so the settings travel by copy into the jobs.
 */
#include "Services/Photos/IslandPhotoLoader.h"

#include "Services/Imaging/ImageDownscale.h"

#include "Foundation/Runtime/BackgroundWork.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QStandardPaths>

#include <algorithm>
#include <climits>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace IslandPhotoLoader {

namespace {

// Runs `work` on the GUI thread later, unless `context` is gone by then. The
// pointer is only looked at on the GUI thread.
void deliver(const QPointer<QObject> &context, std::function<void()> work)
{
    // The application object is the receiver because the context may be destroyed while a worker
    // is still running. The queued connection also defers calls made on the GUI thread itself.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [context, work = std::move(work)] {
            if (context)
                work();
        },
        Qt::QueuedConnection);
}

void scanFolderThenDeliver(const Environment &environment, int limit, const QPointer<QObject> &context,
                           std::function<void(QList<IslandPhotoItem>)> done)
{
    // Copied out because the environment is only a reference and may be gone when the job runs.
    const QString folder = environment.picturesDirectory;
    const int maxPixel = environment.maxPixel;
    BackgroundWork::pool().start(
        [folder, limit, maxPixel, context, done = std::move(done)] {
            QList<IslandPhotoItem> items = loadRecentFromDirectory(folder, limit, maxPixel);
            deliver(context, [done, items = std::move(items)] { done(items); });
        },
        -1 /* behind interactive work */);
}

// The extension as a file name carries it: a leading dot starts a hidden name,
// not an extension.
QString pathExtension(const QString &name)
{
    // "photo.JPG" gives "jpg"; ".png" has its dot at 0 and "notes" has none, so both give an empty
    // extension.
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.mid(dot + 1).toLower() : QString();
}

qint64 modificationTime(const QString &path)
{
    struct stat info {};
    // lstat takes a symbolic link's own time, not its target's.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return LLONG_MIN; // sorts after every dated file
    // Nanoseconds keep files written within the same second in order.
    return qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

} // namespace

int maxPixelForScale(std::optional<double> screenScale)
{
    if (!screenScale)
        return 320;
    // Rounded up so that a fractional scale never falls short: 2.26 gives 361.6 and so 362.
    return int(std::ceil(displaySidePoints * std::max(*screenScale, 2.0)));
}

int defaultMaxPixel()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return maxPixelForScale(screen ? std::optional<double>(screen->devicePixelRatio()) : std::nullopt);
}

QString picturesDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}

Environment defaultEnvironment()
{
    return {&PhotoLibrary::system(), picturesDirectory(), defaultMaxPixel()};
}

// Never yields empty, which only a finished load can report. A status of other counts as denied.
IslandPhotoAccess accessFor(PhotoLibrary::Status status)
{
    switch (status) {
    case PhotoLibrary::Status::notDetermined:
        return IslandPhotoAccess::notDetermined;
    case PhotoLibrary::Status::restricted:
        return IslandPhotoAccess::restricted;
    case PhotoLibrary::Status::authorized:
        return IslandPhotoAccess::authorized;
    case PhotoLibrary::Status::limited:
        return IslandPhotoAccess::limited;
    case PhotoLibrary::Status::denied:
    case PhotoLibrary::Status::other:
        break;
    }
    return IslandPhotoAccess::denied;
}

IslandPhotoAccess photoKitAuthorizationStatus(const PhotoLibrary &library)
{
    return accessFor(library.authorizationStatus());
}

// The library's callback goes through deliver, so the completion does not depend on the thread
// that callback runs on.
void requestPhotoKitAccess(PhotoLibrary &library, QObject *context, std::function<void(IslandPhotoAccess)> completion)
{
    const QPointer<QObject> guard(context);
    library.requestAuthorization([guard, completion = std::move(completion)](PhotoLibrary::Status status) {
        deliver(guard, [completion, status] { completion(accessFor(status)); });
    });
}

// The library pointer must be set, as it is dereferenced before anything else, and it must outlive
// the background job, which holds only the raw pointer.
void loadPreviews(int limit, QObject *context, Completion completion, const Environment &environment)
{
    const QPointer<QObject> guard(context);
    const IslandPhotoAccess status = photoKitAuthorizationStatus(*environment.library);
    if (status == IslandPhotoAccess::authorized || status == IslandPhotoAccess::limited) {
        PhotoLibrary *library = environment.library;
        BackgroundWork::pool().start([=] {
            QList<IslandPhotoItem> items;
            for (const PhotoLibrary::Asset &asset :
                 library->fetchRecentImages(limit, std::max(1, environment.maxPixel)))
                if (asset.image && !asset.image->isNull())
                    items.append({asset.localIdentifier, std::nullopt, *asset.image});
            // Returning to the GUI thread before the fallback means no folder scan starts once the
            // context is gone.
            deliver(guard, [=] {
                if (!items.isEmpty()) {
                    completion(items, status);
                    return;
                }
                // The library's own state is dropped: the folder decides.
                scanFolderThenDeliver(environment, limit, guard, [completion](QList<IslandPhotoItem> found) {
                    const IslandPhotoAccess access =
                        found.isEmpty() ? IslandPhotoAccess::empty : IslandPhotoAccess::authorized;
                    completion(found, access);
                });
            });
        });
        return;
    }
    // Without library access the folder's content shapes the answer. An undecided status is passed
    // on unchanged with whatever was found. A denied status with three files becomes authorized;
    // with no files it stays denied, while restricted becomes empty.
    scanFolderThenDeliver(environment, limit, guard, [completion, status](QList<IslandPhotoItem> found) {
        if (status == IslandPhotoAccess::notDetermined)
            completion(found, status);
        else if (!found.isEmpty())
            completion(found, IslandPhotoAccess::authorized);
        else
            completion({},
                       status == IslandPhotoAccess::restricted ? IslandPhotoAccess::empty : IslandPhotoAccess::denied);
    });
}

QList<IslandPhotoItem> loadRecentFromDirectory(const QString &path, int limit, int maxPixel)
{
    QDir folder(path);
    if (path.isEmpty() || !folder.exists())
        return {};
    struct Entry {
        QString path;
        qint64 modified;
    };
    QList<Entry> entries;
    // Directories and special files are listed too; loadImage refuses them later, but by then they
    // have used up a place within the limit.
    const QStringList names =
        folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString &name : names)
        if (acceptedExtensions.contains(pathExtension(name))) {
            const QString full = folder.filePath(name);
            entries.append({full, modificationTime(full)});
        }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry &a, const Entry &b) { return a.modified > b.modified; });
    // Cutting before decoding bounds the costly work. A negative limit means no cut, and 0 leaves
    // nothing.
    if (limit >= 0 && entries.size() > limit)
        entries.resize(limit);
    QList<IslandPhotoItem> items;
    for (const Entry &entry : entries)
        if (std::optional<QImage> image = loadImage(entry.path, maxPixel))
            items.append({entry.path, entry.path, *image});
    return items;
}

std::optional<QImage> loadImage(const QString &path, int maxPixel)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    // The check is made on the open descriptor, not the path, so the file tested is the one
    // decoded even if the name is replaced meanwhile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    QFile file;
    // On success the QFile owns the descriptor and closes it when it goes out of scope; until then
    // each early return must close it.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    std::optional<QImage> image = ImageDownscale::decodeMaxPixel(file, maxPixel, allocationLimitMB);
    if (!image || image->isNull())
        return std::nullopt;
    return image;
}

} // namespace IslandPhotoLoader
