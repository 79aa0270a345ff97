#include "Modules/DesktopEntries/GioDesktopEntries.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <QFile>
#include <QFileInfo>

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
            entry.filePath = QString::fromLocal8Bit(file);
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

// Takes ownership of `created` (null when GIO refused the entry).
std::optional<DesktopEntry> adopt(GDesktopAppInfo *created, const QString &filePath)
{
    std::unique_ptr<GDesktopAppInfo, GObjectUnref> info(created);
    if (!info)
        return std::nullopt;
    return fromAppInfo(info.get(), filePath);
}

// The first installed application entry that `matches`, in GIO's order.
template <typename Match> std::optional<DesktopEntry> findInstalled(Match matches)
{
    GList *all = g_app_info_get_all();
    std::optional<DesktopEntry> found;
    for (GList *it = all; it && !found; it = it->next) {
        if (G_IS_DESKTOP_APP_INFO(it->data) && matches(G_DESKTOP_APP_INFO(it->data)))
            found = fromAppInfo(G_DESKTOP_APP_INFO(it->data), {});
    }
    g_list_free_full(all, g_object_unref);
    return found;
}

} // namespace

namespace GioDesktopEntries {

std::optional<DesktopEntry> fromData(const QByteArray &data, const QString &filePath)
{
    std::unique_ptr<GKeyFile, GKeyFileUnref> keyFile(g_key_file_new());
    if (!g_key_file_load_from_data(keyFile.get(), data.constData(), gsize(data.size()), G_KEY_FILE_NONE, nullptr))
        return std::nullopt;
    return adopt(g_desktop_app_info_new_from_keyfile(keyFile.get()), filePath);
}

std::optional<DesktopEntry> fromDesktopId(const QString &desktopId)
{
    if (desktopId.isEmpty())
        return std::nullopt;
    return adopt(g_desktop_app_info_new(desktopId.toUtf8().constData()), {});
}

std::optional<DesktopEntry> fromFile(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    return adopt(g_desktop_app_info_new_from_filename(QFile::encodeName(path).constData()), path);
}

QList<DesktopEntry> listShown()
{
    GList *all = g_app_info_get_all();
    QList<DesktopEntry> shown;
    for (GList *it = all; it; it = it->next) {
        if (G_IS_DESKTOP_APP_INFO(it->data) && g_app_info_should_show(G_APP_INFO(it->data)))
            shown.append(fromAppInfo(G_DESKTOP_APP_INFO(it->data), {}));
    }
    g_list_free_full(all, g_object_unref);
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
    const QByteArray path = desktopFilePath.toLocal8Bit();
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

} // namespace GioDesktopEntries
