#pragma once

#include "Platform/Idle/IdleTimeSource.h"

#include <QByteArray>

struct xcb_connection_t;

// The X server's own idle counter (MIT-SCREEN-SAVER), over a connection of its own.
// It counts input to every client, ours included, without watching any of it.
class XScreenSaverIdleTime final : public IdleTimeSource {
public:
    // `display` empty: $DISPLAY.
    explicit XScreenSaverIdleTime(const QByteArray &display = {});
    ~XScreenSaverIdleTime() override;
    XScreenSaverIdleTime(const XScreenSaverIdleTime &) = delete;
    XScreenSaverIdleTime &operator=(const XScreenSaverIdleTime &) = delete;

    [[nodiscard]] std::optional<qint64> millisecondsSinceInput() override;

private:
    xcb_connection_t *m_connection = nullptr;
    quint32 m_root = 0;
};
