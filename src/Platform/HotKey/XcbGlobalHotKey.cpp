/*
 * Holds a passive key grab on the X root window and turns a press and release of that key into one
 * released() signal. bind() stores the shortcut and calls grab(), which fills the keycode and mask
 * lists that ungrab() later walks to undo it. Socket activity leads through readEvents() to
 * handleEvent(), which tracks the pressed keycode and grabs again when the keyboard map changes.
 * Without a connection, bind() fails and the other calls do no X work.
 */
#include "Platform/HotKey/XcbGlobalHotKey.h"

#include "Platform/X11/XcbConnect.h"

#include <QLoggingCategory>
#include <QSocketNotifier>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
// xkb.h names a struct member `explicit`, a C++ keyword.
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit

#include <cstdlib>
#include <memory>

Q_LOGGING_CATEGORY(lcHotKey, "corvane.hotkey")

namespace {

constexpr uint32_t kNumLockKeysym = 0xff7f;

// xcb hands out replies as malloc'ed memory that the caller must release with free, not delete.
template <typename T> struct FreeDeleter {
    void operator()(T *p) const { std::free(p); }
};
template <typename T> using XcbReply = std::unique_ptr<T, FreeDeleter<T>>;

// Without detectable auto-repeat a held key sends a release before every repeated
// press, and each of those would toggle the island.
bool enableDetectableAutoRepeat(xcb_connection_t *c)
{
    // The server expects a client to negotiate XKB before it sends any other XKB request, so this
    // comes first.
    XcbReply<xcb_xkb_use_extension_reply_t> use(xcb_xkb_use_extension_reply(
        c, xcb_xkb_use_extension(c, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), nullptr));
    if (!use || !use->supported)
        return false;
    const uint32_t flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    XcbReply<xcb_xkb_per_client_flags_reply_t> flags(xcb_xkb_per_client_flags_reply(
        c, xcb_xkb_per_client_flags(c, XCB_XKB_ID_USE_CORE_KBD, flag, flag, 0, 0, 0), nullptr));
    // The reply carries the flags now in effect, so testing the bit shows whether the server
    // really took the setting.
    return flags && (flags->value & flag);
}

} // namespace

XcbGlobalHotKey::XcbGlobalHotKey(const QByteArray &display, QObject *parent) : GlobalHotKey(parent)
{
    const XcbRootConnection x = connectToRoot(display);
    // m_connection stays null from here on, and that is what the other methods test before they
    // touch X.
    if (!x.connection) {
        qCWarning(lcHotKey) << "no X display; the global shortcut is unavailable";
        return;
    }
    xcb_connection_t *c = x.connection;
    m_connection = c;
    m_root = x.root;
    m_symbols = xcb_key_symbols_alloc(c);
    if (!enableDetectableAutoRepeat(c))
        qCWarning(lcHotKey) << "XKB detectable auto-repeat unavailable; a held shortcut may repeat";

    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(c), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &XcbGlobalHotKey::readEvents);
}

XcbGlobalHotKey::~XcbGlobalHotKey()
{
    if (!m_connection)
        return;
    // The grabs and the symbol table both depend on the connection, so it is closed last.
    ungrab();
    xcb_key_symbols_free(m_symbols);
    xcb_disconnect(m_connection);
}

uint32_t XcbGlobalHotKey::keysymFor(Qt::Key key)
{
    // Letters must be tested before the printable range, which contains them: Key_C gives 'c'
    // (0x63) here, but would give 'C' (0x43) below.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return uint32_t('a' + (key - Qt::Key_A)); // the unshifted symbol names the key
    if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde)
        return uint32_t(key); // Latin-1 keysyms equal their code points
    // Function keys are consecutive in both numberings, so F12 is 0xffbe + 11 = 0xffc9.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return 0xffbe + uint32_t(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Escape:
        return 0xff1b;
    case Qt::Key_Tab:
        return 0xff09;
    case Qt::Key_Backspace:
        return 0xff08;
    case Qt::Key_Return:
        return 0xff0d;
    case Qt::Key_Insert:
        return 0xff63;
    case Qt::Key_Delete:
        return 0xffff;
    case Qt::Key_Home:
        return 0xff50;
    case Qt::Key_End:
        return 0xff57;
    case Qt::Key_Left:
        return 0xff51;
    case Qt::Key_Up:
        return 0xff52;
    case Qt::Key_Right:
        return 0xff53;
    case Qt::Key_Down:
        return 0xff54;
    case Qt::Key_PageUp:
        return 0xff55;
    case Qt::Key_PageDown:
        return 0xff56;
    default:
        return 0;
    }
}

uint16_t XcbGlobalHotKey::modifierMaskFor(Qt::KeyboardModifiers modifiers)
{
    uint16_t mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & Qt::AltModifier)
        mask |= XCB_MOD_MASK_1;
    if (modifiers & Qt::MetaModifier)
        mask |= XCB_MOD_MASK_4;
    return mask;
}

// Num Lock has no fixed modifier bit, so it is looked up in the server's modifier map. A result of
// 0 means it has none, and grab() then leaves out the Num Lock variants.
uint16_t XcbGlobalHotKey::numLockMask() const
{
    XcbReply<xcb_keycode_t> numLock(xcb_key_symbols_get_keycode(m_symbols, kNumLockKeysym));
    if (!numLock)
        return 0;
    XcbReply<xcb_get_modifier_mapping_reply_t> map(
        xcb_get_modifier_mapping_reply(m_connection, xcb_get_modifier_mapping(m_connection), nullptr));
    if (!map)
        return 0;
    const xcb_keycode_t *codes = xcb_get_modifier_mapping_keycodes(map.get());
    const int perModifier = map->keycodes_per_modifier;
    // The map is eight rows of perModifier keycodes, and the row number is the modifier's bit. Num
    // Lock found in row 4 gives 1 << 4 = 16, which is Mod2.
    for (int modifier = 0; modifier < 8; ++modifier)
        for (int i = 0; i < perModifier; ++i)
            for (const xcb_keycode_t *k = numLock.get(); *k != XCB_NO_SYMBOL; ++k)
                if (codes[modifier * perModifier + i] == *k)
                    return uint16_t(1u << modifier);
    return 0;
}

bool XcbGlobalHotKey::bind(QKeyCombination shortcut)
{
    // The old grab goes first, so a failed bind leaves no shortcut at all rather than the earlier
    // one.
    unbind();
    if (!m_connection)
        return false;
    // grab() reads the shortcut from this member, so it is set beforehand and cleared again on
    // failure.
    m_shortcut = shortcut;
    if (!grab()) {
        m_shortcut = {};
        return false;
    }
    return true;
}

void XcbGlobalHotKey::unbind()
{
    if (m_connection)
        ungrab();
    m_shortcut = {};
}

bool XcbGlobalHotKey::grab()
{
    const uint32_t keysym = keysymFor(m_shortcut.key());
    if (keysym == 0) {
        qCWarning(lcHotKey) << "cannot bind key" << Qt::hex << int(m_shortcut.key());
        return false;
    }
    m_keycodes.clear();
    XcbReply<xcb_keycode_t> codes(xcb_key_symbols_get_keycode(m_symbols, keysym));
    // One keysym can sit on several keycodes. Each is kept once, because the grabs below are made
    // per keycode.
    for (const xcb_keycode_t *k = codes.get(); k && *k != XCB_NO_SYMBOL; ++k)
        if (!m_keycodes.contains(*k))
            m_keycodes.append(*k);
    if (m_keycodes.isEmpty()) {
        qCWarning(lcHotKey) << "the keyboard map has no key for keysym" << Qt::hex << keysym;
        return false;
    }

    const uint16_t base = modifierMaskFor(m_shortcut.keyboardModifiers());
    const uint16_t numLock = numLockMask();
    // A grab matches the modifier state exactly, so each lock state needs its own mask. For Ctrl
    // (4) with Caps Lock as 2 and Num Lock as 16, the masks are 4, 6, 20 and 22.
    QList<uint16_t> masks{base, uint16_t(base | XCB_MOD_MASK_LOCK)};
    if (numLock)
        masks << uint16_t(base | numLock) << uint16_t(base | numLock | XCB_MOD_MASK_LOCK);

    // All requests are sent before any is checked, so the replies are not awaited one grab at a
    // time. The asynchronous modes keep the keyboard from freezing while the key is held.
    QList<xcb_void_cookie_t> cookies;
    for (uint8_t keycode : std::as_const(m_keycodes))
        for (uint16_t mask : std::as_const(masks))
            cookies << xcb_grab_key_checked(m_connection, 1, m_root, mask, keycode, XCB_GRAB_MODE_ASYNC,
                                            XCB_GRAB_MODE_ASYNC);
    bool ok = true;
    // The loop goes on after a failure, so every cookie is checked and every error freed.
    for (xcb_void_cookie_t cookie : std::as_const(cookies)) {
        if (xcb_generic_error_t *error = xcb_request_check(m_connection, cookie)) {
            ok = false;
            std::free(error);
        }
    }
    // Stored before the result is tested, because ungrab() needs the masks to release the grabs
    // that did succeed. Releasing a combination this client does not hold has no effect.
    m_grabbedMasks = masks;
    if (!ok) {
        qCWarning(lcHotKey) << "the global shortcut is taken by another application";
        ungrab();
        return false;
    }
    xcb_flush(m_connection);
    return true;
}

void XcbGlobalHotKey::ungrab()
{
    for (uint8_t keycode : std::as_const(m_keycodes))
        for (uint16_t mask : std::as_const(m_grabbedMasks))
            xcb_ungrab_key(m_connection, keycode, m_root, mask);
    xcb_flush(m_connection);
    m_keycodes.clear();
    m_grabbedMasks.clear();
    // Forgetting the press means that a release arriving after an unbind or rebind is not
    // reported.
    m_pressedKeycode = 0;
}

void XcbGlobalHotKey::readEvents()
{
    // The queue is emptied each time, since the notifier watches the socket and not the events xcb
    // has already read from it.
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
        handleEvent(event);
        std::free(event);
    }
    // A null event means either an empty queue or a broken connection. A closed socket stays
    // readable, so the notifier is switched off to keep it from firing endlessly.
    if (xcb_connection_has_error(m_connection)) {
        qCWarning(lcHotKey) << "lost the X connection; the global shortcut is unavailable";
        m_notifier->setEnabled(false);
    }
}

void XcbGlobalHotKey::handleEvent(void *raw)
{
    auto *event = static_cast<xcb_generic_event_t *>(raw);
    // The top bit only marks events sent by another client; masking it off leaves the event type.
    switch (event->response_type & 0x7f) {
    case XCB_KEY_PRESS: {
        auto *press = reinterpret_cast<xcb_key_press_event_t *>(event);
        if (m_keycodes.contains(press->detail))
            m_pressedKeycode = press->detail;
        break;
    }
    case XCB_KEY_RELEASE: {
        auto *release = reinterpret_cast<xcb_key_release_event_t *>(event);
        // Keycode 0 is never a real key, so it stands for no press pending. The modifier state is
        // not looked at, and a release without a recorded press is ignored.
        if (m_pressedKeycode != 0 && release->detail == m_pressedKeycode) {
            m_pressedKeycode = 0;
            Q_EMIT released();
        }
        break;
    }
    case XCB_MAPPING_NOTIFY: {
        // The keyboard map changed: the shortcut's key may sit on another keycode now.
        xcb_refresh_keyboard_mapping(m_symbols, reinterpret_cast<xcb_mapping_notify_event_t *>(event));
        // The table was refreshed just above because grab() looks up keycodes in it. Old grabs are
        // tied to the old keycodes and must go first; if the new grab fails, the shortcut is
        // dropped and shortcut() shows it as unset.
        if (m_shortcut.key() != Qt::Key_unknown && !m_keycodes.isEmpty()) {
            ungrab();
            if (!grab())
                m_shortcut = {};
        }
        break;
    }
    default:
        break;
    }
}

void XcbGlobalHotKey::sync()
{
    if (!m_connection)
        return;
    // The focus itself is of no interest. The server sends events and replies in order, so once
    // this reply is in, earlier events are already queued for readEvents().
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    readEvents();
}
