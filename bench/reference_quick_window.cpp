// The reference of bench/compare.sh: the least a Qt Quick program can be that
// shows what the collapsed island shows, a frameless window at the top centre
// of the screen with one rounded Rectangle in it. Corvane's memory and start-up
// are compared with this on the same renderer.
//   reference_quick_window [width height]   (the collapsed island's size)

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSurfaceFormat>

#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    // As the island: a window with an alpha channel over the desktop.
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setAlphaBufferSize(8);
    QSurfaceFormat::setDefaultFormat(format);
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int width = args.size() > 2 ? args.at(1).toInt() : 160;
    const int height = args.size() > 2 ? args.at(2).toInt() : 37;

    QQuickWindow window;
    window.setFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window.setColor(Qt::transparent);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    window.setGeometry(screen.x() + (screen.width() - width) / 2, screen.y(), width, height);

    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nRectangle { anchors.fill: parent; radius: height / 2; color: \"#0b0b0f\" }",
                      QUrl());
    std::unique_ptr<QQuickItem> rectangle(qobject_cast<QQuickItem *>(component.create()));
    if (!rectangle) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    rectangle->setParentItem(window.contentItem());
    window.show();
    return QGuiApplication::exec();
}
