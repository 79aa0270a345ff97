#include "Platform/Preferences/PreferencesDomain.h"
#include "Platform/Process/UnixSignalWatcher.h"
#include "Services/Logging/TulnLog.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QUrl>

int main(int argc, char *argv[])
{
    // The island relies on X11 window placement; under Wayland we run through XWayland.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");

    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Corvane"));
    QGuiApplication::setOrganizationName(QStringLiteral("Corvane"));
    QGuiApplication::setQuitOnLastWindowClosed(false);
    TulnLog::bootstrapIfNeeded();

    UnixSignalWatcher signalWatcher;
    QObject::connect(&signalWatcher, &UnixSignalWatcher::terminationRequested, &app, [] { QCoreApplication::quit(); });

    // Opened now so an unreadable file is set aside before anything reads settings.
    PreferencesDomain::standard();

    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Corvane/App/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;

    const int code = QGuiApplication::exec();
    PreferencesDomain::standard().flush();
    return code;
}
