#pragma once

#include <QFunctionPointer>
#include <QString>
#include <QStringList>

// Libraries that are heavy and that few sessions need are built as modules of
// their own ("<name>.so") and loaded on first use.
namespace LoadableModule {

// Where modules are looked for, in order: beside the running binary, then the
// build's module folder (tests and benchmarks run from folders of their own).
[[nodiscard]] QStringList searchDirectories();

// Loads the module `name` (once; it stays loaded) and resolves `symbol`. Null
// when no folder has it, it does not load or lacks the symbol; `error` then
// says which and why.
[[nodiscard]] QFunctionPointer resolve(const QString &name, const char *symbol, QString *error = nullptr);

} // namespace LoadableModule
