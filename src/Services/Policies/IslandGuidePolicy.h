#pragma once

#include <QString>

// Whether the hint under the collapsed island shows, and what it says.
namespace IslandGuidePolicy {

// "off": never; "once": until it has been shown once; anything else: always.
[[nodiscard]] bool shouldShow(const QString &mode, bool hasShownOnce);

// The hint for the expand mode; every mode but "click" expands on hover.
[[nodiscard]] QString hintText(const QString &expandMode);

} // namespace IslandGuidePolicy
