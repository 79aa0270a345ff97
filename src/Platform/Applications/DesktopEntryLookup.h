#pragma once

#include <QString>

#include <optional>

// An installed application's desktop entry: its desktop-file ID, the .desktop
// file's path and its localized name.
struct DesktopEntry {
    QString id;
    QString filePath;
    QString name;
    bool operator==(const DesktopEntry &) const = default;
};

// Finds desktop entries through GIO (GDesktopAppInfo), which applies the XDG rules
// (data-dir precedence, Hidden, TryExec, localized names). Calls may read many
// files: run them off the GUI thread.
namespace DesktopEntryLookup {

[[nodiscard]] std::optional<DesktopEntry> fromFile(const QString &path);
[[nodiscard]] std::optional<DesktopEntry> fromId(const QString &desktopId);
// "<class>.desktop" (as given, then lower-case), else an entry whose
// StartupWMClass is the class.
[[nodiscard]] std::optional<DesktopEntry> forWindowClass(const QString &windowClass);
// An entry whose Exec program has the executable's file name.
[[nodiscard]] std::optional<DesktopEntry> forExecutable(const QString &executablePath);

} // namespace DesktopEntryLookup
