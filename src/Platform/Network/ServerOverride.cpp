#include "Platform/Network/ServerOverride.h"

#include <QHostAddress>

std::optional<QUrl> serverOverride(const char *variable)
{
    const QUrl server(qEnvironmentVariable(variable));
    if (!server.isValid() || server.host().isEmpty())
        return std::nullopt;
    const bool onThisMachine =
        server.scheme() == QLatin1String("http") &&
        (server.host() == QLatin1String("localhost") || QHostAddress(server.host()).isLoopback());
    return server.scheme() == QLatin1String("https") || onThisMachine ? std::optional<QUrl>(server) : std::nullopt;
}
