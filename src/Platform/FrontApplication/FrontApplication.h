#pragma once

#include <QString>

#include <optional>

// The application in front: its display name, its path (the desktop entry's file,
// else the program file) and its process.
struct FrontApplication {
    QString name;
    QString path;
    std::optional<qint64> pid;
    bool operator==(const FrontApplication &) const = default;
};

// What the window system says about the active window (WindowSystem): the process
// that owns it (when the window tells) and its window class (when known).
struct ActiveWindowOwner {
    std::optional<qint64> pid;
    QString windowClass;
    bool operator==(const ActiveWindowOwner &) const = default;
};
