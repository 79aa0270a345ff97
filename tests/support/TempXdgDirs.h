#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>

// Points the XDG data and cache variables of the whole test program at one
// temporary tree, so nothing reads or writes the user's folders. GLib reads these
// variables once, on first use: call TempXdgDirs::instance() (for example from a
// gtest global environment) before any GIO lookup, and write every desktop entry
// before the first lookup by ID, since GIO indexes the folders then.
class TempXdgDirs {
public:
    static TempXdgDirs &instance()
    {
        static TempXdgDirs dirs;
        return dirs;
    }

    [[nodiscard]] QString dataDir() const { return m_root.filePath(QStringLiteral("data")); }
    [[nodiscard]] QString dataHome() const { return m_root.filePath(QStringLiteral("data-home")); }
    [[nodiscard]] QString cacheHome() const { return m_root.filePath(QStringLiteral("cache")); }
    [[nodiscard]] QString applicationsDir() const { return dataDir() + QStringLiteral("/applications"); }
    [[nodiscard]] QString iconsDir() const { return dataDir() + QStringLiteral("/icons"); }

private:
    TempXdgDirs()
    {
        for (const QString &dir : {dataDir(), dataHome(), cacheHome(), applicationsDir(), iconsDir()})
            QDir().mkpath(dir);
        qputenv("XDG_DATA_DIRS", dataDir().toLocal8Bit());
        qputenv("XDG_DATA_HOME", dataHome().toLocal8Bit());
        qputenv("XDG_CACHE_HOME", cacheHome().toLocal8Bit());
    }

    QTemporaryDir m_root;
};
