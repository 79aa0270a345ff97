#include "Foundation/Runtime/BackgroundWork.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Every test program runs inside one QApplication (offscreen unless the test
// environment says otherwise), so tests can use the event loop, QImage, timers
// and the tray menu's widgets. Motion is reduced unless a test asks for it, so
// the island's frame changes land at once instead of over an animation. The
// program's configuration, data and state live in a folder of its own, so no
// test reads or writes the user's (preferences, key file, calendars, dialogs'
// history); a test that needs another folder sets it itself.
int main(int argc, char **argv)
{
    QTemporaryDir xdgHome;
    if (!xdgHome.isValid())
        return 1;
    for (const char *variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"}) {
        const QString path = xdgHome.filePath(QString::fromLatin1(variable));
        QDir().mkpath(path);
        qputenv(variable, QFile::encodeName(path));
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("CORVANE_REDUCE_MOTION"))
        qputenv("CORVANE_REDUCE_MOTION", "1");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    const int failed = RUN_ALL_TESTS();
    // As the program does on quitting: work still running on the pool (a view
    // painting text for an item a test has just let go of) ends while the
    // application's objects it uses are still there.
    BackgroundWork::pool().waitForDone();
    return failed;
}
