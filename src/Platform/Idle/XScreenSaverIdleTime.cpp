/*
 * Answers idle queries by asking the X server, over a private connection that the first query
 * opens and the destructor closes. When that one attempt fails the connection stays null, and
 * every later query returns none at once. Otherwise each query is a blocking round trip to the
 * server.
 */
#include "Platform/Idle/XScreenSaverIdleTime.h"

#include "Platform/X11/XcbConnect.h"

#include <QLoggingCategory>

#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <cstdlib>

Q_LOGGING_CATEGORY(lcIdle, "corvane.idle")

XScreenSaverIdleTime::XScreenSaverIdleTime(const QByteArray &display) : m_display(display) {}

void XScreenSaverIdleTime::connect()
{
    // Set before the attempt, so that a failure counts as tried too.
    m_connectTried = true;
    const XcbRootConnection x = connectToRoot(m_display);
    if (!x.connection) {
        qCWarning(lcIdle) << "no X display; idle time is unknown";
        return;
    }
    const xcb_query_extension_reply_t *ext = xcb_get_extension_data(x.connection, &xcb_screensaver_id);
    if (!ext || !ext->present) {
        qCWarning(lcIdle) << "the X server has no screen-saver extension; idle time is unknown";
        xcb_disconnect(x.connection);
        return;
    }
    m_connection = x.connection;
    m_root = x.root;
}

XScreenSaverIdleTime::~XScreenSaverIdleTime()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

std::optional<qint64> XScreenSaverIdleTime::millisecondsSinceInput()
{
    if (!m_connectTried)
        connect();
    if (!m_connection || xcb_connection_has_error(m_connection))
        return std::nullopt;
    xcb_screensaver_query_info_reply_t *reply =
        xcb_screensaver_query_info_reply(m_connection, xcb_screensaver_query_info(m_connection, m_root), nullptr);
    if (!reply)
        return std::nullopt;
    // xcb hands over a malloc'ed reply that the caller must free, so the number is copied out
    // first.
    const qint64 idle = reply->ms_since_user_input;
    std::free(reply);
    return idle;
}
