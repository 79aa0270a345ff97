#pragma once

#include <QObject>

// The process-wide "tulnIslandSettingsChanged" notice. The general settings page
// posts it when the island or the tray icon is switched on or off; the application
// delegate and the island window answer it. It carries nothing: observers read the
// settings again.
class IslandSettingsNotice : public QObject {
    Q_OBJECT
public:
    static constexpr auto name = "tulnIslandSettingsChanged";

    static IslandSettingsNotice &defaultCenter();

    // Delivers to every observer before returning.
    static void post() { Q_EMIT defaultCenter().tulnIslandSettingsChanged(); }

Q_SIGNALS:
    void tulnIslandSettingsChanged();

private:
    using QObject::QObject;
};
