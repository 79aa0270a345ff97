#include "Foundation/Runtime/LoadableModule.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace LoadableModule {

QStringList searchDirectories()
{
    QStringList directories;
    const QFileInfo binary(QStringLiteral("/proc/self/exe"));
    if (const QString own = binary.canonicalPath(); !own.isEmpty()) {
        directories.append(own);
        // Installed: <prefix>/bin/corvane with its modules in <prefix>/lib/corvane.
        directories.append(QDir::cleanPath(own + QStringLiteral("/../lib/corvane")));
    }
#ifdef CORVANE_MODULE_DIR
    if (const QString built = QStringLiteral(CORVANE_MODULE_DIR); !directories.contains(built))
        directories.append(built);
#endif
    return directories;
}

QFunctionPointer resolve(const QString &name, const char *symbol, QString *error)
{
    QStringList reasons;
    for (const QString &directory : searchDirectories()) {
        const QString path = directory + QLatin1Char('/') + name + QStringLiteral(".so");
        if (!QFileInfo::exists(path))
            continue;
        QLibrary library(path);
        if (!library.load()) {
            reasons.append(library.errorString());
            continue;
        }
        if (QFunctionPointer function = library.resolve(symbol))
            return function;
        reasons.append(QStringLiteral("%1 has no %2").arg(path, QString::fromLatin1(symbol)));
    }
    if (error)
        *error = reasons.isEmpty()
                     ? QStringLiteral("no %1.so in %2").arg(name, searchDirectories().join(QStringLiteral(", ")))
                     : reasons.join(QStringLiteral("; "));
    return nullptr;
}

} // namespace LoadableModule
