#pragma once

#include "Platform/DesktopEntries/DesktopEntry.h"

// DesktopEntry's work, done by GIO inside the desktop-entries module: each
// function is what DesktopEntry's function of the same name promises.
namespace GioDesktopEntries {

[[nodiscard]] std::optional<DesktopEntry> fromData(const QByteArray &data, const QString &filePath);
[[nodiscard]] std::optional<DesktopEntry> fromDesktopId(const QString &desktopId);
[[nodiscard]] std::optional<DesktopEntry> fromFile(const QString &path);
[[nodiscard]] QList<DesktopEntry> listShown();
[[nodiscard]] std::optional<DesktopEntry> forWindowClass(const QString &windowClass);
[[nodiscard]] std::optional<DesktopEntry> forExecutable(const QString &executablePath);
bool launch(const QString &desktopFilePath);
[[nodiscard]] bool hasDefaultHandler(const QString &scheme);
[[nodiscard]] bool hasFolderHandler();

} // namespace GioDesktopEntries
