#include "Modules/DesktopEntries/GioDesktopEntries.h"
#include "Platform/DesktopEntries/DesktopEntriesModule.h"

// The module's one entry. Both sides are built from the same headers; the
// version guards against a module left over from another build.
extern "C" Q_DECL_EXPORT const DesktopEntriesModule::Interface *corvane_desktop_entries_interface(int abiVersion)
{
    static const DesktopEntriesModule::Interface functions{
        &GioDesktopEntries::fromData,  &GioDesktopEntries::fromDesktopId,     &GioDesktopEntries::fromFile,
        &GioDesktopEntries::listShown, &GioDesktopEntries::forWindowClass,    &GioDesktopEntries::forExecutable,
        &GioDesktopEntries::launch,    &GioDesktopEntries::hasDefaultHandler, &GioDesktopEntries::hasFolderHandler};
    return abiVersion == DesktopEntriesModule::abiVersion ? &functions : nullptr;
}
