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

// What the window system says about the active window: the process that owns it
// (when the window tells) and its window class.
struct ActiveWindowOwner {
    std::optional<qint64> pid;
    QString windowClass;
    bool operator==(const ActiveWindowOwner &) const = default;
};

// The window system's view of which window is active. None: no active window.
class ActiveWindowSource {
public:
    virtual ~ActiveWindowSource() = default;
    [[nodiscard]] virtual std::optional<ActiveWindowOwner> activeWindowOwner() = 0;
};
