#include "Services/Icons/AppIconLoader.h"

#include "Foundation/Logging/TulnLog.h"
#include "Platform/DesktopEntries/DesktopEntry.h"
#include "Services/Imaging/ImageDownscale.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QMutex>
#include <QPixmap>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace AppIconLoader {

namespace {

// A desktop entry or an icon larger than this is not one.
constexpr qint64 kMaxDesktopEntryBytes = 1 << 20;
constexpr qint64 kMaxIconFileBytes = 8 << 20;

QMutex &readerLock()
{
    static QMutex lock;
    return lock;
}

FileReader &currentReader()
{
    static FileReader reader;
    return reader;
}

std::optional<QByteArray> readThroughReader(const QString &path, qint64 maxBytes)
{
    FileReader reader;
    {
        QMutexLocker lock(&readerLock());
        reader = currentReader();
    }
    return reader ? reader(path, maxBytes) : readFile(path, maxBytes);
}

// Qt's icon loader keeps unguarded caches, so theme lookups from the GUI thread
// and the load queue take turns.
QMutex &themeLock()
{
    static QMutex lock;
    return lock;
}

double clampedSize(double size)
{
    if (!(size > 0)) // NaN too
        return 0;
    return std::min(size, maxIconPixelSize);
}

QImage themeIcon(const QStringList &names, int pixels)
{
    QMutexLocker lock(&themeLock());
    for (const QString &name : names) {
        if (name.isEmpty())
            continue;
        const QIcon icon = QIcon::fromTheme(name);
        if (icon.isNull())
            continue;
        const QPixmap pixmap = icon.pixmap(QSize(pixels, pixels), 1.0);
        if (!pixmap.isNull())
            return pixmap.toImage();
    }
    return {};
}

// A few programs' window icons, each at most windowIconPixels wide.
constexpr int windowIconPixels = 128;
BoundedLRUCache<QString, QImage> &windowIcons()
{
    static BoundedLRUCache<QString, QImage> instance(16);
    return instance;
}

QImage genericApplicationIcon(int pixels)
{
    return themeIcon({QStringLiteral("application-x-executable")}, pixels);
}

bool isDesktopEntryFile(const QString &path, const QFileInfo &info)
{
    return path.endsWith(QLatin1String(".desktop")) && info.isFile();
}

std::optional<DesktopEntry> readDesktopEntry(const QString &path)
{
    const auto bytes = readThroughReader(path, kMaxDesktopEntryBytes);
    if (!bytes)
        return std::nullopt;
    auto entry = DesktopEntry::fromData(*bytes, path);
    if (!entry)
        TulnLog::island().warning(QStringLiteral("Not an application desktop entry"), {{"path", path}});
    return entry;
}

QImage entryIcon(const DesktopEntry &entry, int pixels)
{
    if (entry.iconFile.isEmpty())
        return themeIcon(entry.iconNames, pixels);
    // Icon files are outside input: decode at the target size under an allocation limit.
    const auto bytes = readThroughReader(entry.iconFile, kMaxIconFileBytes);
    if (!bytes)
        return {};
    if (auto image = ImageDownscale::decodeMaxPixel(*bytes, pixels))
        return *image;
    TulnLog::island().warning(QStringLiteral("Unreadable application icon"), {{"path", entry.iconFile}});
    return {};
}

QImage fileTypeIcon(const QFileInfo &info, int pixels)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    return themeIcon({type.iconName(), type.genericIconName()}, pixels);
}

QImage loadIcon(const QString &path, int pixels)
{
    const QFileInfo info(path);
    if (!path.isEmpty() && info.exists()) {
        QImage icon;
        if (isDesktopEntryFile(path, info)) {
            if (const auto entry = readDesktopEntry(path))
                icon = entryIcon(*entry, pixels);
        } else if (auto own = windowIcons().value(path)) {
            icon = *own;
        } else {
            icon = fileTypeIcon(info, pixels);
        }
        return icon.isNull() ? genericApplicationIcon(pixels) : icon;
    }
    if (const auto entry = DesktopEntry::fromDesktopId(path)) {
        const QImage icon = entryIcon(*entry, pixels);
        if (!icon.isNull())
            return icon;
    }
    return genericApplicationIcon(pixels);
}

// Only bitmaps of exactly the requested size are cached, never the theme's
// multi-size icons.
QImage rasterizeIcon(const QImage &icon, int pixels)
{
    // No icon stays none: a blank bitmap would pass for one.
    if (icon.isNull())
        return icon;
    if (auto bitmap = ImageDownscale::drawIntoBitmap(icon, pixels))
        return *bitmap;
    return icon.scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QString lastComponentWithoutExtension(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    if (name.isEmpty())
        return path; // "/" names itself
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0)
        name.truncate(dot);
    return name;
}

} // namespace

QString cacheKey(const QString &path, double size)
{
    return path + QLatin1Char('|') + QString::number(qint64(std::trunc(clampedSize(size))));
}

int pixelSize(double size)
{
    return std::max(1, int(std::round(clampedSize(size))));
}

BoundedLRUCache<QString, QImage> &cache()
{
    static BoundedLRUCache<QString, QImage> instance(maxCacheEntries);
    return instance;
}

BoundedLRUCache<QString, QString> &nameCache()
{
    static BoundedLRUCache<QString, QString> instance(maxNameCacheEntries);
    return instance;
}

QThreadPool &loadQueue()
{
    static QThreadPool *queue = [] {
        auto *pool = new QThreadPool;
        pool->setObjectName(QStringLiteral("com.tulnarix.appicon"));
        pool->setMaxThreadCount(1);
        pool->setThreadPriority(QThread::LowPriority);
        // Loads use the icon theme, which needs the application object: finish
        // them while it still exists.
        qAddPostRoutine([] {
            loadQueue().clear();
            loadQueue().waitForDone();
        });
        return pool;
    }();
    return *queue;
}

QImage nsImage(const QString &path, double size)
{
    const QString key = cacheKey(path, size);
    if (auto hit = cache().value(key))
        return *hit;
    const int pixels = pixelSize(size);
    const QImage image = rasterizeIcon(loadIcon(path, pixels), pixels);
    cache().insert(image, key);
    return image;
}

QFuture<QImage> nsImageAsync(const QString &path, double size)
{
    if (auto hit = cachedImage(path, size))
        return QtFuture::makeReadyFuture(*hit);
    return QtConcurrent::run(&loadQueue(), [path, size] { return nsImage(path, size); });
}

std::optional<QImage> cachedImage(const QString &path, double size)
{
    return cache().value(cacheKey(path, size));
}

void prewarm(const QStringList &paths, double size, std::function<void()> completion)
{
    const QStringList first = paths.mid(0, maxPrewarmCount);
    auto finish = [completion = std::move(completion)] {
        if (completion && QCoreApplication::instance())
            QMetaObject::invokeMethod(QCoreApplication::instance(), completion, Qt::QueuedConnection);
    };
    if (first.isEmpty()) {
        finish();
        return;
    }
    loadQueue().start([first, size, finish = std::move(finish)] {
        for (const QString &path : first)
            nsImage(path, size);
        finish();
    });
}

QString displayName(const QString &path)
{
    if (auto hit = nameCache().value(path))
        return *hit;
    QString name;
    if (isDesktopEntryFile(path, QFileInfo(path))) {
        if (const auto entry = readDesktopEntry(path))
            name = entry->name;
    }
    if (name.isEmpty())
        name = lastComponentWithoutExtension(path);
    nameCache().insert(name, path);
    return name;
}

void purgeMemoryPressure()
{
    cache().removeAll();
}

void setWindowIcon(const QString &programPath, const QImage &icon)
{
    if (programPath.isEmpty() || icon.isNull())
        return;
    const bool large = std::max(icon.width(), icon.height()) > windowIconPixels;
    windowIcons().insert(
        large ? icon.scaled(windowIconPixels, windowIconPixels, Qt::KeepAspectRatio, Qt::SmoothTransformation) : icon,
        programPath);
}

bool hasWindowIcon(const QString &programPath)
{
    return windowIcons().value(programPath).has_value();
}

std::optional<QByteArray> readFile(const QString &path, qint64 maxBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.read(maxBytes + 1);
    if (bytes.size() > maxBytes) {
        TulnLog::island().warning(QStringLiteral("File too large to be read as an icon or desktop entry"),
                                  {{"path", path}});
        return std::nullopt;
    }
    return bytes;
}

FileReader setFileReader(FileReader reader)
{
    QMutexLocker lock(&readerLock());
    std::swap(currentReader(), reader);
    return reader;
}

} // namespace AppIconLoader
