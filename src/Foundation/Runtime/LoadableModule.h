#pragma once

#include <QFunctionPointer>
#include <QString>
#include <QStringList>

// Libraries that are heavy and that few sessions need are built as modules of
// their own ("<name>.so") and loaded on first use.
namespace LoadableModule {

// Where modules are looked for, in order: beside the running binary (the build
// folder), `../lib/corvane` from it (an installed program), then the build's
// module folder (tests and benchmarks run from folders of their own).
[[nodiscard]] QStringList searchDirectories();

// Loads the module `name` (once; it stays loaded) and resolves `symbol`. Null
// when no folder has it, it does not load or lacks the symbol; `error` then
// says which and why.
[[nodiscard]] QFunctionPointer resolve(const QString &name, const char *symbol, QString *error = nullptr);

// A module's table of functions, through its entry `symbol`, which takes the
// ABI version it was built for and answers null for any other. Null when the
// module cannot be loaded or was built for another version; `error` says which.
template <typename Interface>
[[nodiscard]] const Interface *interface(const char *name, const char *symbol, int abiVersion, QString *error)
{
    using Entry = const Interface *(*)(int);
    const auto entry = reinterpret_cast<Entry>(resolve(QString::fromLatin1(name), symbol, error));
    if (!entry)
        return nullptr;
    const Interface *functions = entry(abiVersion);
    if (!functions && error)
        *error = QStringLiteral("%1 was built for another version").arg(QString::fromLatin1(name));
    return functions;
}

} // namespace LoadableModule
