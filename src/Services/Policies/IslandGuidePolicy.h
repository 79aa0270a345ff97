#pragma once

#include <QString>

// Whether the hint under the collapsed island shows, and what it says.
namespace IslandGuidePolicy {

// "off": never; "once": until it has been shown once; anything else: always.
[[nodiscard]] bool shouldShow(const QString &mode, bool hasShownOnce);

// The hint for the stored expand mode text. Unlike the pointer, which opens the
// island on hover only in exactly "hover" mode, the hint describes every text
// but "click" as hover mode.
[[nodiscard]] QString hintText(const QString &expandMode);

} // namespace IslandGuidePolicy
