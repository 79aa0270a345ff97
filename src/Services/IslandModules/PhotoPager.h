#pragma once

// Index arithmetic of the photos card: paging wraps around, positions clamp.
// With no pictures every answer is 0. The remainder is C++'s (its sign follows
// the dividend); indexes within 0...count-1 stay within it.
namespace PhotoPager {
[[nodiscard]] constexpr int next(int index, int count)
{
    return count <= 0 ? 0 : (index + 1) % count;
}
[[nodiscard]] constexpr int prev(int index, int count)
{
    return count <= 0 ? 0 : (index - 1 + count) % count;
}
[[nodiscard]] constexpr int clamp(int index, int count)
{
    const int last = count - 1 > 0 ? count - 1 : 0;
    const int low = index > 0 ? index : 0;
    return low < last ? low : last;
}
} // namespace PhotoPager

// The camera mirror card's digital zoom steps: 1x and 2x.
namespace MirrorZoom {
inline constexpr double levels[] = {1, 2};
[[nodiscard]] constexpr double next(double after)
{
    return after < 1.5 ? 2 : 1;
}
} // namespace MirrorZoom
