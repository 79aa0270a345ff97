#pragma once

#include "Models/SidebarItem.h"
#include "Stores/AppState.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>

class PomodoroEngine;

// The expanded island's actions and derived lists: the enabled modules in
// display order, the launcher icons of the top bar, the tabs, the settings gear,
// the pin button and the focus-timer card's task chip.
class IslandExpandedViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the island window controller")
    Q_PROPERTY(QStringList orderedModules READ orderedModules NOTIFY orderedModulesChanged)
    Q_PROPERTY(QStringList launcherPaths READ launcherPaths NOTIFY launcherPathsChanged)
    // Where the user left the home strip of cards: the shell is built anew at each
    // opening, and the place lasts as long as the program.
    Q_PROPERTY(double stripScrollX READ stripScrollX WRITE setStripScrollX NOTIFY stripScrollXChanged)

public:
    static constexpr int maxLauncherIcons = 4;

    IslandExpandedViewModel(AppState &appState, PomodoroEngine *pomodoro, QObject *parent = nullptr);

    // Shows the main window on a page, creating or reopening it when closed, and
    // brings it forward. Installed by the application.
    std::function<void(SidebarItem)> showMainWindowPage;

    [[nodiscard]] QStringList orderedModules() const;
    [[nodiscard]] QStringList launcherPaths() const;
    [[nodiscard]] double stripScrollX() const { return m_stripScrollX; }
    void setStripScrollX(double x);

    Q_INVOKABLE void selectPanel(const QString &mode);
    // The gear: lets a hover-opened island close, then shows the settings page.
    Q_INVOKABLE void openSettings();
    Q_INVOKABLE void togglePin();
    // The todos card's title: the todo page, then the main window forward.
    Q_INVOKABLE void openTodoPage();
    // A pinned application or folder (a desktop entry starts through GIO).
    Q_INVOKABLE void openApplication(const QString &path);
    Q_INVOKABLE void prewarmIcons(const QStringList &paths, double size);
    Q_INVOKABLE QString displayName(const QString &path) const;
    Q_INVOKABLE double cardWidth(const QString &module) const;
    // The module's name, as the home page lists it (empty for an unknown id).
    Q_INVOKABLE QString cardTitle(const QString &module) const;

    Q_INVOKABLE void cyclePomodoroTask();
    Q_INVOKABLE double ringProgress(qint64 remainingSeconds, qint64 durationSeconds) const;

Q_SIGNALS:
    void orderedModulesChanged();
    void launcherPathsChanged();
    void stripScrollXChanged();
    void mainWindowPageRequested(SidebarItem page);

private:
    AppState &m_appState;
    AppSettings &m_settings;
    QPointer<PomodoroEngine> m_pomodoro;
    double m_stripScrollX = 0;
};
