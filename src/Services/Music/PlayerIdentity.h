#pragma once

#include <QString>

#include <optional>

// How a Linux player maps onto the identities the music code works with: its
// desktop-entry ID is translated once, through one alias table, into the
// identifier that the access settings, routes and badges know.
namespace PlayerIdentity {

// "spotify" -> "com.spotify.client", "vlc" -> "org.videolan.vlc", ...; IDs that
// are not in the table come back unchanged (without a ".desktop" suffix).
QString bundleIDForDesktopEntry(const QString &desktopEntry);

// The desktop-entry ID for a known identifier, or the identifier itself.
QString desktopEntryForBundleID(const QString &bundleID);

// Known players by name; else the raw name; else the last dotted component; else "正在播放".
QString displayName(const std::optional<QString> &bundleID, const std::optional<QString> &rawName);

// "music", "spotify" or "mediaremote".
QString transportTarget(const std::optional<QString> &bundleID);

// The installed .desktop file of the player, when GIO knows one.
std::optional<QString> desktopFilePath(const QString &bundleID);

} // namespace PlayerIdentity
