/*
 * Switches the autostart entry on and off in a temporary folder and checks the file written there.
 */
#include "Platform/LaunchAtLogin/LaunchAtLogin.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(LaunchAtLogin, WritesAndRemovesTheAutostartEntry)
{
    QTemporaryDir root;
    // The folder is passed in, so the user's own autostart entries stay untouched.
    LaunchAtLogin launch(root.filePath(QStringLiteral("autostart")));
    EXPECT_FALSE(launch.isEnabled());
    EXPECT_TRUE(launch.setEnabled(false)); // nothing to remove is fine

    ASSERT_TRUE(launch.setEnabled(true));
    EXPECT_TRUE(launch.isEnabled());
    QFile entry(launch.entryPath());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Desktop Entry]\n")));
    // The quotes keep a program path with spaces as one argument.
    EXPECT_TRUE(text.contains(QStringLiteral("Exec=\"%1\"\n").arg(QCoreApplication::applicationFilePath())));

    EXPECT_TRUE(launch.setEnabled(false));
    EXPECT_FALSE(launch.isEnabled());
}

} // namespace
