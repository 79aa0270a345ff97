#pragma once

#include "Platform/Idle/IdleTimeSource.h"

#include <QByteArray>

struct xcb_connection_t;

// The X server's own idle counter (MIT-SCREEN-SAVER), over a connection of its own.
// It counts input to every client, ours included, without watching any of it.
// The connection is made when the counter is first asked for (the program's
// start has no use for it), and tried that once.
class XScreenSaverIdleTime final : public IdleTimeSource {
public:
    // `display` empty: $DISPLAY.
    explicit XScreenSaverIdleTime(const QByteArray &display = {});
    ~XScreenSaverIdleTime() override;
    XScreenSaverIdleTime(const XScreenSaverIdleTime &) = delete;
    XScreenSaverIdleTime &operator=(const XScreenSaverIdleTime &) = delete;

    [[nodiscard]] std::optional<qint64> millisecondsSinceInput() override;

private:
    void connect();

    QByteArray m_display;
    bool m_connectTried = false;
    xcb_connection_t *m_connection = nullptr;
    quint32 m_root = 0;
};
