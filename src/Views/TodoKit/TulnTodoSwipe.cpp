/*
 * Turns a drag into a clamped row offset and a released offset into an action, keeping no state
 * between calls.
 */
#include "Views/TodoKit/TulnTodoSwipe.h"

#include <algorithm>
#include <cmath>

namespace TulnTodoSwipe {

std::optional<double> dragOffset(double dx, double dy, bool enabled, bool deletable)
{
    // Drags of (40, 40) fail since 40 <= 46, while (40, 30) passes with 40 > 34.5. A zero dx fails
    // too, so below dx is either right or left.
    if (!enabled || std::abs(dx) <= 1.15 * std::abs(dy))
        return std::nullopt;
    if (dx > 0)
        return std::min(dx, maxOffset);
    if (!deletable)
        return std::nullopt;
    return std::max(dx, -maxOffset);
}

Release release(double offset, bool deletable)
{
    // Reaching 72 exactly is enough, on either side.
    if (offset >= actionThreshold)
        return Release::complete;
    if (offset <= -actionThreshold && deletable)
        return Release::remove;
    return Release::springBack;
}

} // namespace TulnTodoSwipe
