#include "Modules/DesktopEntries/GioDesktopEntries.h"

#include "Foundation/Text/PathText.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace {

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct GKeyFileUnref {
    void operator()(GKeyFile *file) const { g_key_file_unref(file); }
};
struct GFree {
    void operator()(gpointer data) const { g_free(data); }
};

DesktopEntry fromAppInfo(GDesktopAppInfo *info, const QString &filePath)
{
    DesktopEntry entry;
    entry.filePath = filePath;
    if (entry.filePath.isEmpty()) {
        if (const char *file = g_desktop_app_info_get_filename(info))
            entry.filePath = PathText::singleSlashes(QString::fromLocal8Bit(file));
    }
    if (const char *name = g_app_info_get_name(G_APP_INFO(info)))
        entry.name = QString::fromUtf8(name);

    GIcon *icon = g_app_info_get_icon(G_APP_INFO(info)); // owned by info
    if (icon && G_IS_THEMED_ICON(icon)) {
        if (const gchar *const *names = g_themed_icon_get_names(G_THEMED_ICON(icon))) {
            for (; *names; ++names)
                entry.iconNames.append(QString::fromUtf8(*names));
        }
    } else if (icon && G_IS_FILE_ICON(icon)) {
        std::unique_ptr<char, GFree> path(g_file_get_path(g_file_icon_get_file(G_FILE_ICON(icon))));
        if (path)
            entry.iconFile = QString::fromLocal8Bit(path.get());
    }
    return entry;
}

using AppInfoPtr = std::unique_ptr<GDesktopAppInfo, GObjectUnref>;

// Far beyond any real entry (they are a few kilobytes, translations included).
constexpr qint64 kMaxEntryBytes = 1 << 20;

// The bytes of an entry file, read through a descriptor that must be a regular
// file: a FIFO named *.desktop would block its reader for good, a device would
// never end. Opened without blocking, so even the open cannot hang on a FIFO.
std::optional<QByteArray> readRegularFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    QByteArray bytes;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kMaxEntryBytes) {
        bytes.resize(qsizetype(info.st_size));
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t count = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
            if (count <= 0)
                break;
            done += count;
        }
        bytes.truncate(done);
        ::close(fd);
        return bytes;
    }
    ::close(fd);
    return std::nullopt;
}

AppInfoPtr loadFromData(const QByteArray &data)
{
    std::unique_ptr<GKeyFile, GKeyFileUnref> keyFile(g_key_file_new());
    if (!g_key_file_load_from_data(keyFile.get(), data.constData(), gsize(data.size()), G_KEY_FILE_NONE, nullptr))
        return nullptr;
    return AppInfoPtr(g_desktop_app_info_new_from_keyfile(keyFile.get()));
}

AppInfoPtr loadFile(const QString &path)
{
    const std::optional<QByteArray> data = readRegularFile(path);
    return data ? loadFromData(*data) : nullptr;
}

struct EntryFile {
    QString desktopId; // "kde-foo.desktop" for applications/kde/foo.desktop
    QString path;
};

// Every *.desktop file of the applications folders, listed here rather than by
// GIO (whose own scan opens whatever carries the name). A desktop ID found in
// an earlier folder (the user's first) hides the same ID in later ones.
QList<EntryFile> entryFiles()
{
    QStringList folders{QString::fromLocal8Bit(g_get_user_data_dir())};
    for (const gchar *const *dir = g_get_system_data_dirs(); dir && *dir; ++dir)
        folders.append(QString::fromLocal8Bit(*dir));
    QList<EntryFile> files;
    QSet<QString> seen;
    for (const QString &data : folders) {
        // The data folders may be spelled with a trailing slash (GLib's own
        // defaults are): one "/" between folder and name, so every entry has
        // one spelling of its path.
        const QString root = PathText::joined(data, QStringLiteral("applications/"));
        // Files only, links to files included: a FIFO or socket is not even looked at.
        QDirIterator it(root, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QString id = path.mid(root.size());
            id.replace(QLatin1Char('/'), QLatin1Char('-'));
            if (!seen.contains(id)) {
                seen.insert(id);
                files.append({id, path});
            }
        }
    }
    return files;
}

// The first installed, not hidden application entry that `matches`.
template <typename Match> std::optional<DesktopEntry> findInstalled(Match matches)
{
    for (const EntryFile &file : entryFiles()) {
        const AppInfoPtr info = loadFile(file.path);
        if (info && !g_desktop_app_info_get_is_hidden(info.get()) && matches(info.get()))
            return fromAppInfo(info.get(), file.path);
    }
    return std::nullopt;
}

} // namespace

namespace GioDesktopEntries {

std::optional<DesktopEntry> fromData(const QByteArray &data, const QString &filePath)
{
    const AppInfoPtr info = loadFromData(data);
    if (!info)
        return std::nullopt;
    return fromAppInfo(info.get(), filePath);
}

std::optional<DesktopEntry> fromDesktopId(const QString &desktopId)
{
    if (desktopId.isEmpty())
        return std::nullopt;
    for (const EntryFile &file : entryFiles()) {
        if (file.desktopId == desktopId) {
            const AppInfoPtr info = loadFile(file.path);
            return info ? std::optional(fromAppInfo(info.get(), file.path)) : std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<DesktopEntry> fromFile(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    const AppInfoPtr info = loadFile(path);
    if (!info)
        return std::nullopt;
    return fromAppInfo(info.get(), path);
}

QList<DesktopEntry> listShown()
{
    QList<DesktopEntry> shown;
    for (const EntryFile &file : entryFiles()) {
        const AppInfoPtr info = loadFile(file.path);
        if (info && !g_desktop_app_info_get_is_hidden(info.get()) && g_app_info_should_show(G_APP_INFO(info.get())))
            shown.append(fromAppInfo(info.get(), file.path));
    }
    return shown;
}

std::optional<DesktopEntry> forWindowClass(const QString &windowClass)
{
    if (windowClass.isEmpty())
        return std::nullopt;
    for (const QString &id :
         {windowClass + QStringLiteral(".desktop"), windowClass.toLower() + QStringLiteral(".desktop")})
        if (auto entry = fromDesktopId(id))
            return entry;
    const QByteArray wanted = windowClass.toUtf8();
    return findInstalled([&](GDesktopAppInfo *info) {
        const char *wmClass = g_desktop_app_info_get_startup_wm_class(info);
        return wmClass && wanted == wmClass;
    });
}

std::optional<DesktopEntry> forExecutable(const QString &executablePath)
{
    const QString wanted = QFileInfo(executablePath).fileName();
    if (wanted.isEmpty())
        return std::nullopt;
    return findInstalled([&](GDesktopAppInfo *info) {
        const char *executable = g_app_info_get_executable(G_APP_INFO(info));
        return executable && QFileInfo(QFile::decodeName(executable)).fileName() == wanted;
    });
}

bool launch(const QString &desktopFilePath)
{
    // GIO reads the file again by its name; never hand it anything but a regular file.
    struct stat target {};
    const QByteArray path = QFile::encodeName(desktopFilePath);
    if (::stat(path.constData(), &target) != 0 || !S_ISREG(target.st_mode))
        return false;
    GDesktopAppInfo *info = g_desktop_app_info_new_from_filename(path.constData());
    if (!info)
        return false;
    GError *error = nullptr;
    const bool ok = g_app_info_launch(G_APP_INFO(info), nullptr, nullptr, &error);
    if (error)
        g_error_free(error);
    g_object_unref(info);
    return ok;
}

bool hasDefaultHandler(const QString &scheme)
{
    GAppInfo *handler = g_app_info_get_default_for_uri_scheme(scheme.toUtf8().constData());
    if (!handler)
        return false;
    g_object_unref(handler);
    return true;
}

bool hasFolderHandler()
{
    GAppInfo *handler = g_app_info_get_default_for_type("inode/directory", FALSE);
    if (!handler)
        return false;
    g_object_unref(handler);
    return true;
}

} // namespace GioDesktopEntries
