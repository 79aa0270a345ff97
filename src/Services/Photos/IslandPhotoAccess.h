/*
 * Ties each photo access state to a raw key and a display title in one constexpr table. The
 * EnumTraits specialization exposes that table to the enum lookup, through which title finds its
 * text.
 */
#pragma once

#include "Models/EnumTable.h"

#include <array>

// What the photos card may show, as the last load or access request reported it.
enum class IslandPhotoAccess { authorized, denied, notDetermined, restricted, limited, empty };

struct IslandPhotoAccessRow {
    IslandPhotoAccess value;
    const char *raw;
    const char *title;
};

// Full and limited access share one title, so a title does not identify its state.
inline constexpr std::array<IslandPhotoAccessRow, 6> kIslandPhotoAccessRows{{
    {IslandPhotoAccess::authorized, "authorized", "已授权"},
    {IslandPhotoAccess::denied, "denied", "已拒绝"},
    {IslandPhotoAccess::notDetermined, "notDetermined", "尚未授权"},
    {IslandPhotoAccess::restricted, "restricted", "受限制"},
    {IslandPhotoAccess::limited, "limited", "已授权"},
    {IslandPhotoAccess::empty, "empty", "无照片"},
}};

template <> struct EnumTraits<IslandPhotoAccess> {
    static constexpr const auto &rows = kIslandPhotoAccessRows;
};

inline QString title(IslandPhotoAccess access)
{
    return QString::fromUtf8(enumRow(access).title);
}
