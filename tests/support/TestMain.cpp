#include <QApplication>

#include <gtest/gtest.h>

// Every test program runs inside one QApplication (offscreen unless the test
// environment says otherwise), so tests can use the event loop, QImage, timers
// and the tray menu's widgets. Motion is reduced unless a test asks for it, so
// the island's frame changes land at once instead of over an animation.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("CORVANE_REDUCE_MOTION"))
        qputenv("CORVANE_REDUCE_MOTION", "1");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
