// The reference of bench/compare.sh: the least a Qt Quick program can be that
// shows what the collapsed island shows, a frameless window at the top centre
// of the screen with one rounded Rectangle in it and one line of text on it (a
// pill in use shows one: a timer, a notice, the song playing;
// drawing it reads the font list). Corvane's memory and start-up are compared
// with this on the same renderer.
//   reference_quick_window [width height [frames|plain]]   (the collapsed island's size)
// With "plain", the pill without its line of text (nothing reads the font list).
// With "frames", the least that draws what the open island draws while its
// music backdrop moves: a black rounded window whose whole-size image is replaced
// 20 times a second, under an opaque card where the music card stands (320 x 194
// at 20, 46, its corners rounded), so that each frame draws what lies around the
// card, as the island's does. No painting: the frame is one of two ready images.

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QScreen>
#include <QSurfaceFormat>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

class Frames : public QQuickItem {
public:
    Frames()
    {
        setFlag(ItemHasContents);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            ++m_shown;
            update();
        });
        m_timer.start(50);
    }

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override
    {
        auto *node = static_cast<QSGImageNode *>(old);
        if (!node)
            node = window()->createImageNode();
        if (m_images.empty())
            for (int i = 0; i < 2; ++i) {
                QImage image(size().toSize(), QImage::Format_ARGB32_Premultiplied);
                image.fill(QColor(40 * i, 20, 80, 200));
                m_images.push_back(image);
            }
        node->setTexture(window()->createTextureFromImage(m_images[m_shown % 2], QQuickWindow::TextureHasAlphaChannel));
        node->setOwnsTexture(true);
        node->setRect(boundingRect());
        return node;
    }

private:
    QTimer m_timer;
    int m_shown = 0;
    std::vector<QImage> m_images;
};

} // namespace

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

    const bool frames = args.size() > 3 && args.at(3) == QLatin1String("frames");
    const bool plain = args.size() > 3 && args.at(3) == QLatin1String("plain");
    QQmlEngine engine;
    QQmlComponent component(&engine);
    const char *pill =
        plain ? "import QtQuick\nRectangle { anchors.fill: parent; radius: height / 2; color: \"#0b0b0f\" }"
              : "import QtQuick\nRectangle { anchors.fill: parent; radius: height / 2; color: \"#0b0b0f\"\n"
                "Text { anchors.centerIn: parent; text: \"专注中 24:59\"; color: \"white\"; font.pixelSize: 13 } }";
    component.setData(
        frames ? "import QtQuick\nRectangle { anchors.fill: parent; radius: 30; color: \"black\" }" : pill, QUrl());
    std::unique_ptr<QQuickItem> rectangle(qobject_cast<QQuickItem *>(component.create()));
    if (!rectangle) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    rectangle->setParentItem(window.contentItem());
    std::unique_ptr<Frames> moving;
    std::unique_ptr<QQuickItem> card;
    if (frames) {
        moving = std::make_unique<Frames>();
        moving->setParentItem(window.contentItem());
        moving->setSize(QSizeF(width, height));
        QQmlComponent cardComponent(&engine);
        cardComponent.setData("import QtQuick\nItem { x: 20; y: 46; width: 320; height: 194\n"
                              "Rectangle { anchors.fill: parent; radius: 18; color: \"#151515\" }\n"
                              "Rectangle { y: 18; width: 320; height: 158; color: \"#151515\" } }",
                              QUrl());
        card.reset(qobject_cast<QQuickItem *>(cardComponent.create()));
        if (!card) {
            std::fprintf(stderr, "%s\n", qPrintable(cardComponent.errorString()));
            return 1;
        }
        card->setParentItem(window.contentItem());
    }
    window.show();
    return QGuiApplication::exec();
}
