#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

// Writes a shell script with exactly the given permissions (owner rwx unless told)
// and creates the folders above it. Returns false when anything fails.
inline bool writeExecutableScript(const QString &path, const QByteArray &body,
                                  QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner |
                                                                   QFile::ExeOwner)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write("#!/bin/sh\n" + body + "\n");
    file.close();
    return file.setPermissions(permissions);
}
