#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What the rest of the program needs of one XDG desktop entry, read by GIO (which
// applies the desktop-entry rules: Type, TryExec, localized keys). GIO and GLib's
// types stay inside the desktop-entries module, loaded on the first call.
struct DesktopEntry {
    QString filePath;      // the .desktop file, when known
    QString name;          // Name in the current locale
    QStringList iconNames; // icon-theme names, most specific first
    QString iconFile;      // set instead of iconNames when the Icon key is an absolute path

    // Parses the bytes of a desktop entry file; nothing when GIO does not accept it
    // as an application entry.
    static std::optional<DesktopEntry> fromData(const QByteArray &data, const QString &filePath = {});

    // Looks a desktop-file ID ("org.example.App.desktop") up in the XDG data folders.
    static std::optional<DesktopEntry> fromDesktopId(const QString &desktopId);
    static std::optional<DesktopEntry> fromFile(const QString &path);

    // Every installed application entry that menus should show (Hidden, NoDisplay,
    // OnlyShowIn/NotShowIn and failed TryExec entries are left out; a user entry
    // shadows a system one with the same ID), in folder order. Only regular files
    // (or links to them) are read: a FIFO or device named *.desktop is passed
    // over rather than blocking the scan. Reads many files: call it off the GUI
    // thread.
    static QList<DesktopEntry> listShown();

    // The entry of a running program, for naming the front application. These read
    // many files: call them off the GUI thread.
    // "<class>.desktop" (as given, then lower-case), else an entry whose
    // StartupWMClass is the class.
    static std::optional<DesktopEntry> forWindowClass(const QString &windowClass);
    // An installed entry whose Exec program has the executable's file name.
    static std::optional<DesktopEntry> forExecutable(const QString &executablePath);

    // Starts the application of the entry file through GIO (no shell; GIO fills
    // in the field codes). False when the file is not an application entry or the
    // launch failed.
    static bool launch(const QString &desktopFilePath);
    // Whether an installed application is the default handler of URLs with the scheme.
    static bool hasDefaultHandler(const QString &scheme);
    // Whether an installed application (a file manager) opens folders. Reads the
    // desktop's application database: call it off the GUI thread.
    static bool hasFolderHandler();
};
