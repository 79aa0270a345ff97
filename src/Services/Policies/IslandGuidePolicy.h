#pragma once

#include <QString>
#include <QStringView>

// Whether the one-line guide under the collapsed island shows, and what it says.
namespace IslandGuidePolicy {
// "off": never; "once": until it has been shown once; anything else: always.
[[nodiscard]] bool shouldShow(QStringView mode, bool hasShownOnce);
[[nodiscard]] QString hintText(QStringView expandMode);
} // namespace IslandGuidePolicy
