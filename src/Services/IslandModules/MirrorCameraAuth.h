/*
 * Gives each of the mirror's camera access states a raw name and a display title, in one table
 * that EnumTraits exposes and title reads through enumRow.
 */
#pragma once

#include "Models/EnumTable.h"

#include <array>

// Camera access as the mirror last saw it.
enum class MirrorCameraAuth { notDetermined, authorized, denied, restricted };

struct MirrorCameraAuthRow {
    MirrorCameraAuth value;
    const char *raw;
    const char *title;
};

// The size is spelled out, so a new state needs both a row and a larger count.
inline constexpr std::array<MirrorCameraAuthRow, 4> kMirrorCameraAuthRows{{
    {MirrorCameraAuth::notDetermined, "notDetermined", "尚未授权"},
    {MirrorCameraAuth::authorized, "authorized", "已授权"},
    {MirrorCameraAuth::denied, "denied", "已拒绝"},
    {MirrorCameraAuth::restricted, "restricted", "受限制"},
}};

template <> struct EnumTraits<MirrorCameraAuth> {
    static constexpr const auto &rows = kMirrorCameraAuthRows;
};

inline QString title(MirrorCameraAuth auth)
{
    return QString::fromUtf8(enumRow(auth).title);
}
