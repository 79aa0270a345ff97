#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// The running system's identity, from os-release(5). The root is injectable so
// tests bring their own files.
namespace OsRelease {

// The fields of an os-release file: KEY=value lines with shell-style quoting;
// comments and lines that are no assignment are skipped.
[[nodiscard]] QHash<QString, QString> parse(const QByteArray &text);

// The system's name for people: PRETTY_NAME of <root>/etc/os-release, or of
// <root>/usr/lib/os-release when the first is missing; NAME (and VERSION) when
// it has no PRETTY_NAME; "Linux" when nothing names it. One line of printable
// text, at most 128 characters.
[[nodiscard]] QString prettyName(const QString &root = QStringLiteral("/"));

} // namespace OsRelease
