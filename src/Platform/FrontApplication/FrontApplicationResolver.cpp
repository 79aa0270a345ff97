/*
 * Names the application behind a window by trying several clues for a desktop entry in turn, then
 * falls back to the bare window and process facts. resolve() reads the executable path on every
 * call because it is part of the cache key; lookUp() runs only on a miss.
 */
#include "Platform/FrontApplication/FrontApplicationResolver.h"

#include "Platform/DesktopEntries/DesktopEntry.h"

#include <QFileInfo>

FrontApplicationResolver::FrontApplicationResolver(ProcessFacts facts) : m_facts(std::move(facts)) {}

FrontApplication FrontApplicationResolver::resolve(const ActiveWindowOwner &owner)
{
    const QString executable = owner.pid ? m_facts.executablePath(*owner.pid) : QString();
    // Newlines keep the three parts apart, and a missing process ID counts as 0. If process 812
    // ends and another program gets its number, the new executable path makes a new key.
    const QString key =
        QString::number(owner.pid.value_or(0)) + QLatin1Char('\n') + executable + QLatin1Char('\n') + owner.windowClass;
    if (std::optional<FrontApplication> known = m_cache.value(key))
        return *known;
    FrontApplication app = lookUp(owner, executable);
    m_cache.insert(app, key);
    return app;
}

FrontApplication FrontApplicationResolver::lookUp(const ActiveWindowOwner &owner, const QString &executable) const
{
    FrontApplication app;
    app.pid = owner.pid;
    const QString command = owner.pid ? m_facts.commandName(*owner.pid) : QString();

    std::optional<DesktopEntry> entry;
    if (owner.pid)
        entry = DesktopEntry::fromFile(m_facts.launchedDesktopFile(*owner.pid));
    if (!entry)
        entry = DesktopEntry::forWindowClass(owner.windowClass);
    if (!entry && !executable.isEmpty())
        entry = DesktopEntry::forExecutable(executable);
    // Reached when the executable path is empty or matched no entry; the bare command name may
    // still find one.
    if (!entry && !command.isEmpty())
        entry = DesktopEntry::forExecutable(command);

    if (entry) {
        app.name = entry->name;
        app.path = entry->filePath;
        return app;
    }
    // The window class is the name a program gives itself ("Corvane" where the
    // process is "corvane"); the command name only stands in when it has none.
    app.name = !owner.windowClass.isEmpty() ? owner.windowClass : command;
    // Empty when the window gave no process ID.
    app.path = executable;
    return app;
}
