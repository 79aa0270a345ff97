/*
 * Looks up installed applications through GIO and hands back plain DesktopEntry values. Direct
 * lookups ask GIO for one entry, while the others walk the installed list through findEntry.
 * Either way entryOf copies the strings out and drops the reference it was given, so no GIO object
 * outlives a call.
 */
#include "Platform/Applications/DesktopEntryLookup.h"

#include <QFile>
#include <QFileInfo>

// GLib's headers use `signals` as an identifier; QT_NO_KEYWORDS keeps Qt's macro away.
#include <gio/gdesktopappinfo.h>

namespace {

QString fromUtf8(const char *text)
{
    return text ? QString::fromUtf8(text) : QString();
}

// Takes ownership of `info`.
std::optional<DesktopEntry> entryOf(GDesktopAppInfo *info)
{
    if (!info)
        return std::nullopt;
    DesktopEntry entry;
    // The strings belong to `info`, so they are copied before the unref below. GIO may have no ID
    // for an entry, which becomes an empty string here.
    entry.id = fromUtf8(g_app_info_get_id(G_APP_INFO(info)));
    entry.filePath = QFile::decodeName(g_desktop_app_info_get_filename(info));
    entry.name = fromUtf8(g_app_info_get_name(G_APP_INFO(info)));
    g_object_unref(info);
    return entry;
}

// The first installed entry that `matches`, in GIO's order.
template <typename Match> std::optional<DesktopEntry> findEntry(Match matches)
{
    GList *all = g_app_info_get_all();
    GDesktopAppInfo *found = nullptr;
    for (GList *it = all; it; it = it->next) {
        if (G_IS_DESKTOP_APP_INFO(it->data) && matches(G_DESKTOP_APP_INFO(it->data))) {
            // Takes a reference of its own, since freeing the list releases the list's; entryOf
            // drops this one.
            found = G_DESKTOP_APP_INFO(g_object_ref(it->data));
            break;
        }
    }
    g_list_free_full(all, g_object_unref);
    return entryOf(found);
}

} // namespace

namespace DesktopEntryLookup {

std::optional<DesktopEntry> fromFile(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    return entryOf(g_desktop_app_info_new_from_filename(QFile::encodeName(path).constData()));
}

std::optional<DesktopEntry> fromId(const QString &desktopId)
{
    if (desktopId.isEmpty())
        return std::nullopt;
    return entryOf(g_desktop_app_info_new(desktopId.toUtf8().constData()));
}

std::optional<DesktopEntry> forWindowClass(const QString &windowClass)
{
    if (windowClass.isEmpty())
        return std::nullopt;
    // "Firefox" tries "Firefox.desktop", then "firefox.desktop"; only when both fail is the whole
    // list walked.
    for (const QString &id :
         {windowClass + QStringLiteral(".desktop"), windowClass.toLower() + QStringLiteral(".desktop")})
        if (auto entry = fromId(id))
            return entry;
    const QByteArray wanted = windowClass.toUtf8();
    return findEntry([&](GDesktopAppInfo *info) {
        const char *wmClass = g_desktop_app_info_get_startup_wm_class(info);
        // Compared byte for byte, so case matters here.
        return wmClass && wanted == wmClass;
    });
}

std::optional<DesktopEntry> forExecutable(const QString &executablePath)
{
    // Only the last path component counts: "/usr/bin/foo" matches an entry that runs plain "foo".
    // A path ending in a slash has none and finds nothing.
    const QString wanted = QFileInfo(executablePath).fileName();
    if (wanted.isEmpty())
        return std::nullopt;
    return findEntry([&](GDesktopAppInfo *info) {
        const char *executable = g_app_info_get_executable(G_APP_INFO(info));
        return executable && QFileInfo(QFile::decodeName(executable)).fileName() == wanted;
    });
}

} // namespace DesktopEntryLookup
