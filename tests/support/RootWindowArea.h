#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

// What an X server shows in an area of its root window, read over a connection
// of the test's own. A capture takes a few milliseconds; a capture program
// started for each one takes up to seconds on a busy machine, too coarse to tell
// whether a change reached the screen in time. Null when the server cannot be
// reached or the area is off its screen.
inline QImage rootWindowArea(const QByteArray &display, const QRect &area)
{
    const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t *)> connection(
        xcb_connect(display.constData(), nullptr), xcb_disconnect);
    if (xcb_connection_has_error(connection.get()))
        return {};
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data;
    if (!screen || screen->root_depth != 24 || area.isEmpty())
        return {};
    const std::unique_ptr<xcb_get_image_reply_t, void (*)(void *)> reply(
        xcb_get_image_reply(connection.get(),
                            xcb_get_image(connection.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, qint16(area.x()),
                                          qint16(area.y()), quint16(area.width()), quint16(area.height()), ~0U),
                            nullptr),
        std::free);
    if (!reply)
        return {};
    // Depth 24 comes as 32 bits a pixel, each row padded to 32 bits: B, G, R, unused.
    const int length = xcb_get_image_data_length(reply.get());
    const int bytesPerLine = length / area.height();
    if (bytesPerLine < area.width() * 4)
        return {};
    return QImage(xcb_get_image_data(reply.get()), area.width(), area.height(), bytesPerLine, QImage::Format_RGB32)
        .copy();
}
