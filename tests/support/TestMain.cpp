#include <QGuiApplication>

#include <gtest/gtest.h>

// Every test program runs inside one QGuiApplication (offscreen unless the test
// environment says otherwise), so tests can use the event loop, QImage and timers.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
