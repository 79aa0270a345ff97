/*
 * Fetches the table of desktop-entry functions on the first call and returns that same pointer
 * afterwards.
 */
#include "Platform/DesktopEntries/DesktopEntriesModule.h"

#include "Foundation/Logging/TulnLog.h"
#include "Foundation/Runtime/LoadableModule.h"

namespace DesktopEntriesModule {

const Interface *get()
{
    // The static's initialiser runs once, even with several threads arriving together; a null from
    // a failed load stays for the rest of the run.
    static const Interface *const loaded = [] {
        QString error;
        const auto *functions = LoadableModule::interface<Interface>(name, interfaceSymbol, abiVersion, &error);
        if (!functions)
            TulnLog::island().error(
                QStringLiteral("The desktop-entries module did not load (%1): no application is named or launched")
                    .arg(error));
        return functions;
    }();
    return loaded;
}

} // namespace DesktopEntriesModule
