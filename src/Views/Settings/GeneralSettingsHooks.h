#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AppSettings;

// What the general settings page does beyond writing its settings, while it is
// on screen: switching the island or the tray icon posts the island settings
// notice (on which the island and the tray icon follow), and choosing a language
// mirrors it into "AppleLanguages" for the next start.
//
// The store announces every assignment, also of the value it already holds (a
// re-tapped segment, a reset of a default), so each hook compares with the value
// it saw last and acts only on a real change.
class GeneralSettingsHooks : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppSettings *settings READ settings WRITE setSettings NOTIFY settingsChanged REQUIRED)

public:
    using QObject::QObject;

    [[nodiscard]] AppSettings *settings() const { return m_settings; }
    void setSettings(AppSettings *settings);

Q_SIGNALS:
    void settingsChanged();

private:
    QPointer<AppSettings> m_settings;
    bool m_islandEnabled = false;
    bool m_hideMenuBarIcon = false;
    QString m_languageCode;
};
