#include "Services/Launcher/LaunchTarget.h"

#include "Foundation/Logging/TulnLog.h"
#include "Platform/DesktopEntries/DesktopEntry.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace LaunchTarget {

bool isDesktopEntry(const QString &path)
{
    return path.endsWith(QLatin1String(".desktop"));
}

bool open(const QString &path)
{
    if (path.isEmpty())
        return false;
    bool opened = false;
    if (isDesktopEntry(path))
        opened = DesktopEntry::launch(path);
    else if (QFileInfo::exists(path))
        opened = QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    if (!opened)
        TulnLog::island().warning(
            QStringLiteral("Could not open a launcher entry"),
            {{QStringLiteral("kind"), isDesktopEntry(path) ? QStringLiteral("application") : QStringLiteral("path")}});
    return opened;
}

} // namespace LaunchTarget
