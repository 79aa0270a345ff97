#pragma once

#include <QByteArray>

#include <cstdint>

struct xcb_connection_t;

// A private connection to an X display and the root window of its default screen.
// Platform pieces open their own so their grabs and events never mix with Qt's.
struct XcbRootConnection {
    xcb_connection_t *connection = nullptr; // null when the display cannot be reached
    uint32_t root = 0;
};

// `display` empty: $DISPLAY. The caller disconnects a non-null connection.
XcbRootConnection connectToRoot(const QByteArray &display);
