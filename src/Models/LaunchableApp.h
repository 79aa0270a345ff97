#pragma once

#include "Models/EnumTable.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <optional>

enum class LaunchableKind { application, folder };

struct LaunchableKindRow {
    LaunchableKind value;
    const char *raw;
};

inline constexpr std::array<LaunchableKindRow, 2> kLaunchableKindRows{{
    {LaunchableKind::application, "application"},
    {LaunchableKind::folder, "folder"},
}};

template <> struct EnumTraits<LaunchableKind> {
    static constexpr const auto &rows = kLaunchableKindRows;
};

// An application or folder the launcher can open. Lives in memory only; the
// path (a desktop entry's file, or a folder) is its identity.
struct LaunchableApp {
    QString name;
    QString bundlePath;
    QString systemImage = QStringLiteral("app.fill");
    LaunchableKind kind = LaunchableKind::application;
    std::optional<QDateTime> lastOpened = std::nullopt;
    std::optional<QDateTime> dateAdded = std::nullopt;
    std::optional<QDateTime> dateModified = std::nullopt;
    std::optional<QDateTime> dateCreated = std::nullopt;
    qint64 sizeBytes = 0;

    [[nodiscard]] const QString &id() const { return bundlePath; }

    bool operator==(const LaunchableApp &) const = default;
};
