#pragma once

#include <QString>

// Opens a pinned or scanned launcher path: a desktop entry (a ".desktop" file)
// is started through GIO, never handed to the desktop's opener, which would
// open the file as text or run it; a folder or any other file opens through the
// desktop. Returns false, and logs, when nothing was opened.
namespace LaunchTarget {

[[nodiscard]] bool isDesktopEntry(const QString &path);
bool open(const QString &path);

} // namespace LaunchTarget
