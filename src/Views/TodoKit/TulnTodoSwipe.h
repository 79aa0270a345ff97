#pragma once

#include <optional>

// The rules of the todo swipe row: how a drag moves the row and what its
// release does. Offsets are points, positive to the right.
namespace TulnTodoSwipe {

inline constexpr double actionThreshold = 72;
inline constexpr double maxOffset = 120;
inline constexpr double slideOutOffset = 140;

// The offset for a drag of (dx, dy) since it began; nothing when the row stays
// where it is (swiping off, a drag that is not mostly horizontal, or a leftward
// drag of a row that cannot be deleted).
[[nodiscard]] std::optional<double> dragOffset(double dx, double dy, bool enabled, bool deletable);

enum class Release { springBack, complete, remove };
[[nodiscard]] Release release(double offset, bool deletable);

} // namespace TulnTodoSwipe
