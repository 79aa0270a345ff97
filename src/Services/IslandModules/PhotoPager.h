#pragma once

// Index arithmetic of the photos card: paging wraps around, positions clamp.
namespace PhotoPager {
[[nodiscard]] constexpr int next(int index, int count)
{
    return count <= 0 || index + 1 >= count || index < 0 ? 0 : index + 1;
}
[[nodiscard]] constexpr int prev(int index, int count)
{
    if (count <= 0)
        return 0;
    return index <= 0 || index > count ? count - 1 : index - 1;
}
[[nodiscard]] constexpr int clamp(int index, int count)
{
    return count <= 0 ? 0 : (index < 0 ? 0 : (index > count - 1 ? count - 1 : index));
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
