#pragma once

#include <QString>

// A folder as the interface names it: under the home folder it starts with "~"
// ("~/.local/share/corvane"), elsewhere it is the absolute path itself.
namespace DisplayPath {

[[nodiscard]] QString forDisplay(const QString &path, const QString &home);
[[nodiscard]] QString forDisplay(const QString &path);

} // namespace DisplayPath
