#pragma once

#include "support/ExecutableScript.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The desktop's link opener for a test: an xdg-open of its own, alone on PATH
// (and no BROWSER), that writes each address it is given to a file and exits
// with the code set (3 is xdg-open's answer on a desktop with no browser or mail
// program set up). PATH and BROWSER are back as they were when it goes.
class FakeLinkOpener {
public:
    explicit FakeLinkOpener(int exitCode = 0) : m_path(qgetenv("PATH")), m_browser(qgetenv("BROWSER"))
    {
        setExitCode(exitCode);
        qputenv("PATH", QFile::encodeName(m_dir.path()));
        qunsetenv("BROWSER");
    }
    ~FakeLinkOpener()
    {
        qputenv("PATH", m_path);
        if (!m_browser.isNull())
            qputenv("BROWSER", m_browser);
    }
    FakeLinkOpener(const FakeLinkOpener &) = delete;
    FakeLinkOpener &operator=(const FakeLinkOpener &) = delete;

    void setExitCode(int code)
    {
        writeExecutableScript(m_dir.filePath(QStringLiteral("xdg-open")),
                              "printf '%s\\n' \"$1\" >>\"" + QFile::encodeName(log()) + "\"\nexit " +
                                  QByteArray::number(code));
    }
    // The addresses handed over so far, oldest first.
    [[nodiscard]] QStringList opened() const
    {
        QFile file(log());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    [[nodiscard]] QString log() const { return m_dir.filePath(QStringLiteral("opened")); }

    QTemporaryDir m_dir;
    QByteArray m_path;
    QByteArray m_browser;
};
