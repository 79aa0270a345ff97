/*
 * Forwards DesktopEntry's static calls to the function table of the loaded module, and turns a
 * missing table into an empty or false answer, so callers need no check of their own.
 */
#include "Platform/DesktopEntries/DesktopEntry.h"

#include "Platform/DesktopEntries/DesktopEntriesModule.h"

// Each answer comes from the desktop-entries module; without it there is no entry
// to read or launch.

std::optional<DesktopEntry> DesktopEntry::fromData(const QByteArray &data, const QString &filePath)
{
    const auto *module = DesktopEntriesModule::get();
    // The result is also empty when the module rejects the data, so a caller cannot tell that from
    // a module that did not load.
    return module ? module->fromData(data, filePath) : std::nullopt;
}

std::optional<DesktopEntry> DesktopEntry::fromDesktopId(const QString &desktopId)
{
    const auto *module = DesktopEntriesModule::get();
    return module ? module->fromDesktopId(desktopId) : std::nullopt;
}

std::optional<DesktopEntry> DesktopEntry::fromFile(const QString &path)
{
    const auto *module = DesktopEntriesModule::get();
    return module ? module->fromFile(path) : std::nullopt;
}

QList<DesktopEntry> DesktopEntry::listShown()
{
    const auto *module = DesktopEntriesModule::get();
    // An empty list may mean no module as well as nothing to show; the type is spelled out because
    // a conditional expression cannot take a bare {}.
    return module ? module->listShown() : QList<DesktopEntry>();
}

std::optional<DesktopEntry> DesktopEntry::forWindowClass(const QString &windowClass)
{
    const auto *module = DesktopEntriesModule::get();
    return module ? module->forWindowClass(windowClass) : std::nullopt;
}

std::optional<DesktopEntry> DesktopEntry::forExecutable(const QString &executablePath)
{
    const auto *module = DesktopEntriesModule::get();
    return module ? module->forExecutable(executablePath) : std::nullopt;
}

bool DesktopEntry::launch(const QString &desktopFilePath)
{
    const auto *module = DesktopEntriesModule::get();
    // The && stops at a null table, so nothing is started and the answer is false.
    return module && module->launch(desktopFilePath);
}

bool DesktopEntry::hasDefaultHandler(const QString &scheme)
{
    const auto *module = DesktopEntriesModule::get();
    return module && module->hasDefaultHandler(scheme);
}

bool DesktopEntry::hasFolderHandler()
{
    const auto *module = DesktopEntriesModule::get();
    // False may also mean that the module did not load, not that folders have no handler.
    return module && module->hasFolderHandler();
}
