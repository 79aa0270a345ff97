#include "Services/Music/PlayerIdentity.h"

#include "Platform/DesktopEntries/DesktopEntry.h"

#include <array>

namespace PlayerIdentity {
namespace {

struct Alias {
    const char *desktopEntry;
    const char *bundleID;
};

// Desktop-entry IDs of the common Linux players and the identifiers the rest of
// the music code knows them by. The first row per identifier is its reverse mapping.
constexpr std::array kAliases{
    Alias{"spotify", "com.spotify.client"},
    Alias{"com.spotify.Client", "com.spotify.client"},
    Alias{"google-chrome", "com.google.Chrome"},
    Alias{"com.google.Chrome", "com.google.Chrome"},
    Alias{"google-chrome-unstable", "com.google.Chrome.canary"},
    Alias{"microsoft-edge", "com.microsoft.edgemac"},
    Alias{"brave-browser", "com.brave.Browser"},
    Alias{"firefox", "org.mozilla.firefox"},
    Alias{"firefox-esr", "org.mozilla.firefox"},
    Alias{"org.mozilla.firefox", "org.mozilla.firefox"},
    Alias{"opera", "com.operasoftware.Opera"},
    Alias{"vivaldi-stable", "com.vivaldi.Vivaldi"},
    Alias{"chromium", "org.chromium.Chromium"},
    Alias{"org.chromium.Chromium", "org.chromium.Chromium"},
    Alias{"vlc", "org.videolan.vlc"},
    Alias{"org.videolan.VLC", "org.videolan.vlc"},
    Alias{"netease-cloud-music", "com.netease.163music"},
    Alias{"qqmusic", "com.tencent.QQMusic"},
    Alias{"kugou", "com.kugou.mac"},
};

struct Name {
    const char *bundleID;
    const char *name;
};

constexpr std::array kDisplayNames{
    Name{"com.apple.Music", "音乐"},
    Name{"com.apple.TV", "电视"},
    Name{"com.apple.podcasts", "播客"},
    Name{"com.spotify.client", "Spotify"},
    Name{"com.google.Chrome", "Chrome"},
    Name{"com.google.Chrome.canary", "Chrome"},
    Name{"com.apple.Safari", "Safari"},
    Name{"com.apple.SafariTechnologyPreview", "Safari"},
    Name{"com.microsoft.edgemac", "Edge"},
    Name{"com.brave.Browser", "Brave"},
    Name{"company.thebrowser.Browser", "Arc"},
    Name{"org.mozilla.firefox", "Firefox"},
    Name{"com.operasoftware.Opera", "Opera"},
    Name{"com.vivaldi.Vivaldi", "Vivaldi"},
    Name{"org.chromium.Chromium", "Chromium"},
    Name{"org.videolan.vlc", "VLC"},
    Name{"com.netease.163music", "网易云音乐"},
    Name{"com.tencent.QQMusicMac", "QQ音乐"},
    Name{"com.tencent.QQMusic", "QQ音乐"},
    Name{"com.kugou.mac", "酷狗音乐"},
    Name{"com.colliderli.iina", "IINA"},
};

} // namespace

QString bundleIDForDesktopEntry(const QString &desktopEntry)
{
    QString id = desktopEntry;
    if (id.endsWith(QLatin1String(".desktop")))
        id.chop(8);
    for (const Alias &alias : kAliases)
        if (id == QLatin1String(alias.desktopEntry))
            return QString::fromUtf8(alias.bundleID);
    return id;
}

QString desktopEntryForBundleID(const QString &bundleID)
{
    for (const Alias &alias : kAliases)
        if (bundleID == QLatin1String(alias.bundleID))
            return QString::fromUtf8(alias.desktopEntry);
    return bundleID;
}

QString displayName(const std::optional<QString> &bundleID, const std::optional<QString> &rawName)
{
    if (bundleID) {
        for (const Name &row : kDisplayNames)
            if (*bundleID == QLatin1String(row.bundleID))
                return QString::fromUtf8(row.name);
    }
    if (rawName && !rawName->isEmpty())
        return *rawName;
    if (bundleID && !bundleID->isEmpty())
        return bundleID->section(QLatin1Char('.'), -1);
    return QStringLiteral("正在播放");
}

QString transportTarget(const std::optional<QString> &bundleID)
{
    if (bundleID == QStringLiteral("com.apple.Music"))
        return QStringLiteral("music");
    if (bundleID == QStringLiteral("com.spotify.client"))
        return QStringLiteral("spotify");
    return QStringLiteral("mediaremote");
}

std::optional<QString> desktopFilePath(const QString &bundleID)
{
    if (bundleID.isEmpty())
        return std::nullopt;
    const std::optional<DesktopEntry> entry =
        DesktopEntry::fromDesktopId(desktopEntryForBundleID(bundleID) + QLatin1String(".desktop"));
    if (!entry || entry->filePath.isEmpty())
        return std::nullopt;
    return entry->filePath;
}

} // namespace PlayerIdentity
