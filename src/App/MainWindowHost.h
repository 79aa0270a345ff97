#pragma once

#include "Models/SidebarItem.h"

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
    void show();

    [[nodiscard]] QQuickView *window() const { return m_window; }

private:
    void buildContent();
    void followShown();
    void releaseContent();

    QQmlEngine &m_engine;
    AppState &m_appState;
    QPointer<QQuickView> m_window;
    std::shared_ptr<ScheduledWork> m_release;
};
