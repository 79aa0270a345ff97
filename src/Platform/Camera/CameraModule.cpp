#include "Platform/Camera/CameraModule.h"

#include "Foundation/Logging/TulnLog.h"
#include "Foundation/Runtime/LoadableModule.h"

namespace CameraModule {

const Interface *get()
{
    static const Interface *const loaded = []() -> const Interface * {
        QString error;
        const auto entry = reinterpret_cast<InterfaceFunction>(
            LoadableModule::resolve(QString::fromLatin1(name), interfaceSymbol, &error));
        if (!entry) {
            TulnLog::island().error(QStringLiteral("The camera module did not load (%1): the mirror shows no camera").arg(error));
            return nullptr;
        }
        const Interface *functions = entry(abiVersion);
        if (!functions)
            TulnLog::island().error(
                QStringLiteral("The camera module was built for another version: the mirror shows no camera"));
        return functions;
    }();
    return loaded;
}

} // namespace CameraModule
