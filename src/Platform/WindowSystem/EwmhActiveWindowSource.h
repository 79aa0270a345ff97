#pragma once

#include "Platform/FrontApplication/FrontApplication.h"
#include "Platform/WindowSystem/EwmhConnection.h"

// The active window's owner as EWMH reports it: _NET_ACTIVE_WINDOW, its
// _NET_WM_PID and the class of its WM_CLASS.
class EwmhActiveWindowSource {
public:
    explicit EwmhActiveWindowSource(EwmhConnection &ewmh) : m_ewmh(ewmh) {}
    [[nodiscard]] std::optional<ActiveWindowOwner> activeWindowOwner();

private:
    EwmhConnection &m_ewmh;
};
