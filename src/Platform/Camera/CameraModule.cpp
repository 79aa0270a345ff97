/*
 * Fetches the camera module's function table on the first call and returns that same pointer
 * afterwards.
 */
#include "Platform/Camera/CameraModule.h"

#include "Foundation/Logging/TulnLog.h"
#include "Foundation/Runtime/LoadableModule.h"

namespace CameraModule {

const Interface *get()
{
    // Concurrent first callers wait for this one load; a null result is kept too, so a failed load
    // is not retried.
    static const Interface *const loaded = [] {
        QString error;
        const auto *functions = LoadableModule::interface<Interface>(name, interfaceSymbol, abiVersion, &error);
        if (!functions)
            TulnLog::island().error(QStringLiteral("The camera module did not load (%1): the mirror shows no camera").arg(error));
        return functions;
    }();
    return loaded;
}

} // namespace CameraModule
