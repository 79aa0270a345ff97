#pragma once

#include "Platform/Files/AtomicFile.h"

#include <QString>

#include <optional>

// Starting Corvane when the user logs in, through an XDG autostart entry
// (<autostart folder>/corvane.desktop).
class LaunchAtLogin {
public:
    // The folder defaults to $XDG_CONFIG_HOME/autostart; tests pass their own.
    explicit LaunchAtLogin(QString autostartFolder = defaultFolder());

    [[nodiscard]] bool isEnabled() const;
    // Returns false when the entry could not be written or removed (logged);
    // lastFailure() then says why.
    bool setEnabled(bool enabled);
    // Why the last setEnabled() failed; nothing when it worked.
    [[nodiscard]] const std::optional<AtomicFile::Failure> &lastFailure() const { return m_lastFailure; }

    [[nodiscard]] QString entryPath() const;
    static QString defaultFolder();

private:
    QString m_folder;
    std::optional<AtomicFile::Failure> m_lastFailure;
};
