#pragma once

#include <QDir>
#include <QString>

// Paths as text: a folder and a name joined with one "/", a path whose repeated
// "/" (a folder spelled with a trailing slash, then joined) read as one, and a
// path in its clean form.
namespace PathText {

// `path` with every run of "/" made one "/": "/usr/share//applications/a.desktop"
// and "/usr/share/applications/a.desktop" name the same file.
[[nodiscard]] inline QString singleSlashes(const QString &path)
{
    if (!path.contains(QLatin1String("//")))
        return path;
    QString out;
    out.reserve(path.size());
    for (const QChar c : path)
        if (c != u'/' || !out.endsWith(u'/'))
            out.append(c);
    return out;
}

// `folder` and `name` with exactly one "/" between them, however many either
// side brings ("/usr/share/" and "applications" give "/usr/share/applications").
[[nodiscard]] inline QString joined(const QString &folder, const QString &name)
{
    return singleSlashes(folder + u'/' + name);
}

// `path` in its clean form, the one spelling of the file it names as text: one
// "/" between names, no "." names, each ".." taking away the name before it,
// no "/" at the end ("/usr/./share//applications/" gives "/usr/share/applications").
// The file system is not asked: links are not followed.
[[nodiscard]] inline QString clean(const QString &path)
{
    return path.isEmpty() ? path : QDir::cleanPath(path);
}

} // namespace PathText
