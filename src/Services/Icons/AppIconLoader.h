#pragma once

#include "Foundation/Runtime/BoundedLRUCache.h"

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QThreadPool;

// Square application icons and display names for a path or a desktop-file ID,
// behind two bounded caches. An application's path is its .desktop file. Every
// function may be called from any thread; nothing is written to disk.
namespace AppIconLoader {

inline constexpr qint64 maxCacheEntries = 64;
inline constexpr qint64 maxNameCacheEntries = 256;
inline constexpr int maxPrewarmCount = 16;
// Icons are never rasterised larger than this; bigger (or infinite) requests are
// clamped before anything is allocated, NaN and negative ones count as zero.
inline constexpr double maxIconPixelSize = 1024;

// "path|size", the size truncated toward zero after clamping.
[[nodiscard]] QString cacheKey(const QString &path, double size);
// Side of the rasterised bitmap: the clamped size rounded half away from zero, at least 1.
[[nodiscard]] int pixelSize(double size);

// The cached icon, else loads, rasterises and caches it. Blocks on a miss.
QImage nsImage(const QString &path, double size);
// A finished future on a hit; otherwise the load runs on loadQueue().
QFuture<QImage> nsImageAsync(const QString &path, double size);
// Cache lookup only (a hit refreshes the entry).
std::optional<QImage> cachedImage(const QString &path, double size);
// Loads the first maxPrewarmCount icons one after another on loadQueue(); the
// completion runs on the GUI thread afterwards (also when there was nothing to load).
void prewarm(const QStringList &paths, double size, std::function<void()> completion = {});
// The entry's localized name, else the last path component without its extension.
QString displayName(const QString &path);
// Memory pressure: drops every icon and keeps the names.
void purgeMemoryPressure();

// The icon a program without a desktop entry carries on its windows, kept by the
// program's path: that path then shows it, before its file type's icon. Set it
// before the path is first shown (what was loaded for a size stays cached).
void setWindowIcon(const QString &programPath, const QImage &icon);
[[nodiscard]] bool hasWindowIcon(const QString &programPath);

BoundedLRUCache<QString, QImage> &cache();
BoundedLRUCache<QString, QString> &nameCache();
// The one serial queue for asynchronous and prewarm loads.
QThreadPool &loadQueue();

// Every file the loader reads itself (desktop entries, icon files named by path)
// goes through this reader; icon-theme files are read by the icon theme. Returns
// nothing for a missing or unreadable file or one larger than maxBytes.
using FileReader = std::function<std::optional<QByteArray>(const QString &path, qint64 maxBytes)>;
std::optional<QByteArray> readFile(const QString &path, qint64 maxBytes);
// Replaces the reader (an empty function restores readFile) and returns the old one.
FileReader setFileReader(FileReader reader);

} // namespace AppIconLoader
