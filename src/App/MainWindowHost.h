#pragma once

#include "Models/SidebarItem.h"

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QQuickView>

#include <memory>

class AppState;
class QQmlEngine;
class ScheduledWork;

// The main window, made on first use and shown again after the user closed it.
// Its page is AppState's selected sidebar item, so whoever changes that changes
// the page, whether the window is open or not. Once the window has stayed closed
// or minimised for a while, its content is dropped and the memory it held given
// back; showing it again builds the content afresh on the selected page.
class MainWindowHost : public QObject {
    Q_OBJECT
public:
    MainWindowHost(QQmlEngine &engine, AppState &appState, QObject *parent = nullptr);
    ~MainWindowHost() override;

    // Selects `page` and shows the window on it.
    void showPage(SidebarItem page);
    // Shows the window (re-opening it when closed) on the page last selected and brings it forward.
    // A window not on screen opens where the user left it while that still fits a
    // screen, else centred on the screen under the pointer; never larger than that
    // screen's work area.
    void show();

    [[nodiscard]] QQuickView *window() const { return m_window; }

private:
    // Size and place the window for showing it; `fresh` ignores where it was.
    void place(bool fresh);
    void buildContent();
    void followShown();
    void releaseContent();

    QQmlEngine &m_engine;
    AppState &m_appState;
    QPointer<QQuickView> m_window;
    bool m_placedOnce = false;
    // The frame the placement allowed for; the window manager's own is known
    // only once the window is on screen.
    QMargins m_frameAllowed;
    std::shared_ptr<ScheduledWork> m_release;
};
