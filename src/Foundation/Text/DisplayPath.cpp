#include "Foundation/Text/DisplayPath.h"

#include <QDir>

namespace DisplayPath {

QString forDisplay(const QString &path, const QString &home)
{
    const QString clean = QDir::cleanPath(path);
    const QString root = QDir::cleanPath(home);
    if (root.isEmpty() || root == QLatin1String("/"))
        return clean;
    if (clean == root)
        return QStringLiteral("~");
    if (clean.startsWith(root + QLatin1Char('/')))
        return QLatin1Char('~') + clean.mid(root.size());
    return clean;
}

QString forDisplay(const QString &path)
{
    return forDisplay(path, QDir::homePath());
}

} // namespace DisplayPath
