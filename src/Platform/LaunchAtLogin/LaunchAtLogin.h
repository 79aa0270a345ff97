#pragma once

#include <QString>

// Starting Corvane when the user logs in, through an XDG autostart entry
// (<autostart folder>/corvane.desktop).
class LaunchAtLogin {
public:
    // The folder defaults to $XDG_CONFIG_HOME/autostart; tests pass their own.
    explicit LaunchAtLogin(QString autostartFolder = defaultFolder());

    [[nodiscard]] bool isEnabled() const;
    // Returns false when the entry could not be written or removed (logged).
    bool setEnabled(bool enabled);

    [[nodiscard]] QString entryPath() const;
    static QString defaultFolder();

private:
    QString m_folder;
};
