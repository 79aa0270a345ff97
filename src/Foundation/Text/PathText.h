#pragma once

#include <QString>

// Paths as text: a folder and a name joined with one "/", and a path whose
// repeated "/" (a folder spelled with a trailing slash, then joined) read as one.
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

} // namespace PathText
