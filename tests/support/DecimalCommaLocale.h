#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <clocale>
#include <cstdio>
#include <string>

// Switches the C library's number format to German (a decimal comma) for the
// scope's lifetime, as Qt does at start for a user with LANG=de_DE.UTF-8. The
// locale is compiled once per test program into a temporary folder (LOCPATH), so
// the machine needs none installed. active() is false when it cannot be built.
class DecimalCommaLocale {
public:
    DecimalCommaLocale()
    {
        if (!compiled())
            return;
        m_previous = std::setlocale(LC_NUMERIC, nullptr);
        m_active = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
        if (m_active) {
            char text[16];
            std::snprintf(text, sizeof text, "%.1f", 1.5);
            m_active = std::string(text) == "1,5";
        }
    }
    ~DecimalCommaLocale() { std::setlocale(LC_NUMERIC, m_previous.c_str()); }
    DecimalCommaLocale(const DecimalCommaLocale &) = delete;
    DecimalCommaLocale &operator=(const DecimalCommaLocale &) = delete;

    [[nodiscard]] bool active() const { return m_active; }

private:
    static bool compiled()
    {
        static QTemporaryDir folder;
        static const bool ok = [] {
            const QString localedef = QStandardPaths::findExecutable(QStringLiteral("localedef"));
            if (localedef.isEmpty() || !folder.isValid())
                return false;
            QProcess build;
            build.start(localedef, {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                                    QStringLiteral("UTF-8"), folder.filePath(QStringLiteral("de_DE.UTF-8"))});
            if (!build.waitForFinished(60000) || build.exitCode() != 0)
                return false;
            qputenv("LOCPATH", folder.path().toLocal8Bit());
            return true;
        }();
        return ok;
    }

    std::string m_previous = "C";
    bool m_active = false;
};
