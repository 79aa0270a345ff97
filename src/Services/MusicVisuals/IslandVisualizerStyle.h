#pragma once

#include "Models/EnumTable.h"

#include <QString>

#include <array>
#include <optional>

// The six looks of the island's music visualizer. The stored setting keeps the
// raw value; every reader turns it into a case with resolved().
enum class IslandVisualizerStyle { spectrum, mirror, wave, radial, particles, aurora };

struct IslandVisualizerStyleRow {
    IslandVisualizerStyle value;
    const char *raw;
    const char *title;
    const char *subtitle;
};

inline constexpr std::array<IslandVisualizerStyleRow, 6> kIslandVisualizerStyleRows{{
    {IslandVisualizerStyle::spectrum, "spectrum", "频谱柱", "经典底部频谱，低音更重、踩点更明显"},
    {IslandVisualizerStyle::mirror, "mirror", "镜像频谱", "中心对称双峰，KTV 点歌台常见样式"},
    {IslandVisualizerStyle::wave, "wave", "律动波形", "平滑山峰波形，跟随鼓点起伏"},
    {IslandVisualizerStyle::radial, "radial", "环绕雷达", "环绕放射条，适合封面氛围"},
    {IslandVisualizerStyle::particles, "particles", "节奏粒子", "粒子随节奏闪烁上浮"},
    {IslandVisualizerStyle::aurora, "aurora", "氛围光晕", "柔和光斑呼吸，偏氛围灯效果"},
}};

template <> struct EnumTraits<IslandVisualizerStyle> {
    static constexpr const auto &rows = kIslandVisualizerStyleRows;
};

namespace IslandVisualizerStyles {

// Exact, case-sensitive match of a raw value; anything else, or nothing, is mirror.
[[nodiscard]] inline IslandVisualizerStyle resolved(const std::optional<QString> &raw)
{
    if (!raw)
        return IslandVisualizerStyle::mirror;
    return fromRawValue<IslandVisualizerStyle>(*raw).value_or(IslandVisualizerStyle::mirror);
}

[[nodiscard]] inline QString title(IslandVisualizerStyle style)
{
    return QString::fromUtf8(enumRow(style).title);
}

[[nodiscard]] inline QString subtitle(IslandVisualizerStyle style)
{
    return QString::fromUtf8(enumRow(style).subtitle);
}

} // namespace IslandVisualizerStyles
