#pragma once

#include "Platform/DesktopEntries/DesktopEntry.h"

// Where desktop entries are read and launched: a module of its own, so that GIO
// (and the libraries it brings) loads when an entry is first asked for, not
// with every start.
namespace DesktopEntriesModule {

inline constexpr const char *name = "corvane-desktop-entries";
inline constexpr const char *interfaceSymbol = "corvane_desktop_entries_interface";
// Rises whenever the types passed across change.
inline constexpr int abiVersion = 2;

struct Interface {
    std::optional<DesktopEntry> (*fromData)(const QByteArray &data, const QString &filePath);
    std::optional<DesktopEntry> (*fromDesktopId)(const QString &desktopId);
    std::optional<DesktopEntry> (*fromFile)(const QString &path);
    QList<DesktopEntry> (*listShown)();
    std::optional<DesktopEntry> (*forWindowClass)(const QString &windowClass);
    std::optional<DesktopEntry> (*forExecutable)(const QString &executablePath);
    bool (*launch)(const QString &desktopFilePath);
    bool (*hasDefaultHandler)(const QString &scheme);
    bool (*hasFolderHandler)();
};
// The module's entry, `interfaceSymbol`, answers its functions for `abiVersion`
// (null for another version).

// The module's functions, loaded on first use (any thread); null when the
// module cannot be loaded, which is logged once.
[[nodiscard]] const Interface *get();

} // namespace DesktopEntriesModule
