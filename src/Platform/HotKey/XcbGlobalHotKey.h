#pragma once

#include "Platform/HotKey/GlobalHotKey.h"

#include <QByteArray>
#include <QList>

#include <cstdint>

class QSocketNotifier;
struct xcb_connection_t;
typedef struct _XCBKeySymbols xcb_key_symbols_t;

// Grabs the shortcut's key on the X root window over a connection of its own, so
// Qt's connection and its event filters are never involved. The grab is made once
// for each combination of Caps Lock and Num Lock, which would otherwise change the
// modifier state and defeat it. The key is matched on release by its keycode, so
// letting go of the modifiers first still counts; XKB's detectable auto-repeat keeps
// a held key from producing release events until it is really released.
class XcbGlobalHotKey final : public GlobalHotKey {
    Q_OBJECT
public:
    // `display` empty: $DISPLAY.
    explicit XcbGlobalHotKey(const QByteArray &display = {}, QObject *parent = nullptr);
    ~XcbGlobalHotKey() override;

    [[nodiscard]] bool isConnected() const { return m_connection != nullptr; }

    bool bind(QKeyCombination shortcut) override;
    void unbind() override;
    [[nodiscard]] QKeyCombination shortcut() const override { return m_shortcut; }

    // Waits for the server to answer one request, then handles every event it sent
    // before that answer. Tests use it to see the effect of input they just made.
    void sync();

    // The X keysym for a Qt key, 0 for keys this backend does not bind.
    static uint32_t keysymFor(Qt::Key key);
    // The core modifier mask for Qt modifiers (Super is Mod4, Alt is Mod1).
    static uint16_t modifierMaskFor(Qt::KeyboardModifiers modifiers);

private:
    void readEvents();
    void handleEvent(void *event);
    bool grab();
    void ungrab();
    uint16_t numLockMask() const;

    xcb_connection_t *m_connection = nullptr;
    xcb_key_symbols_t *m_symbols = nullptr;
    uint32_t m_root = 0;
    QSocketNotifier *m_notifier = nullptr;

    QKeyCombination m_shortcut;
    QList<uint8_t> m_keycodes;
    QList<uint16_t> m_grabbedMasks;
    uint8_t m_pressedKeycode = 0;
};
