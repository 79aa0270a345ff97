/*
 * Checks the synchronous and the asynchronous icon view against desktop entries written to a
 * temporary directory, whose icons are plain blue or red so that one sampled pixel tells which was
 * loaded. Views are painted straight into an image, without a window. All tests share the loader's
 * cache, which is emptied before each one; warming or emptying it decides whether a path is
 * answered at once or only after a load. The asynchronous cases must also turn the event loop
 * before a result can show.
 */
#include "Theme/AppIconView.h"
#include "Services/Icons/AppIconLoader.h"
#include "support/EventLoop.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <memory>

// A statically linked QML module has to be referenced here, or the QML test's import of Corvane
// could not find its types.
Q_IMPORT_QML_PLUGIN(CorvanePlugin)

namespace {

class AppIconViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The cache is reached through a static call and outlives a fixture, so a leftover entry
        // could pass for a load made by the current test.
        AppIconLoader::cache().removeAll();
        blue = writeApp("blue", Qt::blue);
        red = writeApp("red", Qt::red);
    }

    QString writeApp(const QString &name, const QColor &colour)
    {
        QImage icon(64, 64, QImage::Format_ARGB32);
        // 64 pixels exceeds the sizes requested below (40, 56 and 60), and a uniform fill keeps
        // its colour when scaled down.
        icon.fill(colour);
        icon.save(dir.filePath(name + ".png"));
        const QString path = dir.filePath(name + ".desktop");
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        // The icon is named by absolute path, so finding it does not depend on an installed icon
        // theme.
        file.write("[Desktop Entry]\nType=Application\nExec=true\nName=" + name.toUtf8() +
                   "\nIcon=" + dir.filePath(name + ".png").toUtf8() + "\n");
        return path;
    }

    static QImage render(AppIconView &view)
    {
        QImage out(int(view.width()), int(view.height()), QImage::Format_ARGB32_Premultiplied);
        // QImage starts with undefined pixels; clearing them makes alpha 0 mean that the view
        // painted nothing there.
        out.fill(Qt::transparent);
        QPainter painter(&out);
        view.paint(&painter);
        return out;
    }

    static QColor centre(const QImage &image) { return image.pixelColor(image.width() / 2, image.height() / 2); }

    QTemporaryDir dir;
    QString blue, red;
};

TEST_F(AppIconViewTest, LoadsAtTwiceItsSizeAndClipsToARoundedSquare)
{
    AppIconView view;
    // Size comes before path, because setPath loads within the call and must already ask for 28 *
    // 2 = 56 pixels.
    view.setIconSize(28);
    view.setWidth(28);
    view.setHeight(28);
    view.setPath(blue);
    ASSERT_TRUE(view.hasImage()); // loaded synchronously
    EXPECT_EQ(view.image().size(), QSize(56, 56));
    EXPECT_TRUE(AppIconLoader::cachedImage(blue, 56));
    const QImage out = render(view);
    EXPECT_EQ(centre(out), QColor(Qt::blue));
    EXPECT_EQ(out.pixelColor(0, 0).alpha(), 0); // outside the rounded corner
}

TEST_F(AppIconViewTest, AHiddenViewLoadsNothingUntilShown)
{
    AppIconView view;
    view.setVisible(false);
    view.setIconSize(28);
    view.setPath(blue);
    EXPECT_FALSE(view.hasImage());
    // An empty cache shows that the load never ran, not merely that its result was withheld.
    EXPECT_FALSE(AppIconLoader::cachedImage(blue, 56));

    view.setVisible(true);
    ASSERT_TRUE(view.hasImage());
    EXPECT_EQ(centre(view.image()), QColor(Qt::blue));
}

TEST_F(AppIconViewTest, AsyncViewShowsCachedIconsAtOnceAndKeepsTheOldOneWhileLoading)
{
    // 40 is twice the icon size of 20 set below, so this fills the very entry the view will look
    // up.
    AppIconLoader::nsImage(blue, 40);
    AsyncAppIconView view;
    view.setIconSize(20);
    view.setWidth(20);
    view.setHeight(20);
    view.setPath(blue);
    ASSERT_TRUE(view.hasImage()); // from the cache, no queue hop
    EXPECT_EQ(centre(view.image()), QColor(Qt::blue));

    view.setPath(red);
    EXPECT_EQ(centre(view.image()), QColor(Qt::blue)); // until the new icon arrives
    ASSERT_TRUE(spinUntil([&] { return centre(view.image()) == QColor(Qt::red); }));

    // Switching back to a cached path wins over a load still under way.
    AppIconLoader::cache().removeAll();
    // Only blue is put back; red, cached by the first half, has to be loaded again.
    AppIconLoader::nsImage(blue, 40);
    view.setPath(blue);
    view.setPath(red); // no longer cached: loads on the queue
    view.setPath(blue);
    // The order matters: the first drain runs what the setters posted, the wait lets a red load
    // finish, and the second drain delivers its result. Only then would a late red have had its
    // chance to replace blue.
    drainEvents();
    AppIconLoader::loadQueue().waitForDone();
    drainEvents();
    EXPECT_EQ(centre(view.image()), QColor(Qt::blue));
}

TEST_F(AppIconViewTest, AsyncViewShowsAPlaceholderFromQml)
{
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(
        QStringLiteral("import Corvane\nAsyncAppIconView { size: 30; width: 30; height: 30; path: \"%1\" }")
            .arg(red)
            .toUtf8(),
        QUrl());
    std::unique_ptr<QObject> object(component.create());
    ASSERT_TRUE(object) << component.errorString().toStdString();
    auto *view = qobject_cast<AsyncAppIconView *>(object.get());
    ASSERT_TRUE(view);
    ASSERT_FALSE(view->hasImage()); // the load finishes on a later event-loop turn
    const QColor placeholder = centre(render(*view));
    // 0.12 * 255 = 30.6, which rounds to 31.
    EXPECT_EQ(placeholder.alpha(), 31); // white at 0.12
    ASSERT_TRUE(spinUntil([&] { return view->hasImage(); }));
    EXPECT_EQ(view->image().size(), QSize(60, 60));
    EXPECT_EQ(centre(render(*view)), QColor(Qt::red));
}

// An entry whose icon no theme has, on a desktop without a generic application
// icon either: once loaded, the view draws the application glyph
// (white on grey), never the empty placeholder; a path with an icon drops it.
TEST_F(AppIconViewTest, AnIconNoThemeHasShowsTheApplicationGlyph)
{
    // No icon theme at all: neither the entry's icon nor the generic one is found.
    const QStringList searchPaths = QIcon::themeSearchPaths();
    // Both search paths are process-wide, so they are saved here and put back at the end for later
    // tests.
    const QStringList fallbackPaths = QIcon::fallbackSearchPaths();
    QIcon::setThemeSearchPaths({dir.path()});
    QIcon::setFallbackSearchPaths({});
    const QString path = dir.filePath("ghost.desktop");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nType=Application\nExec=true\nName=Ghost\nIcon=corvane-no-such-icon\n");
    // The file object lives until the test ends, so it is closed by hand to flush the entry before
    // a view reads it.
    file.close();

    const auto glyphDrawn = [](AppIconView &view) {
        const QImage out = render(view);
        // Two pixels in at half height lies inside the rounded square but left of the glyph, so
        // this samples the bare background.
        const QColor fill = out.pixelColor(2, out.height() / 2);
        // Counts opaque, nearly white pixels; the grey background has a qGray of 142, far below
        // the limit of 230.
        int white = 0;
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
                white += qGray(out.pixel(x, y)) > 230 && qAlpha(out.pixel(x, y)) == 255 ? 1 : 0;
        return view.showsGlyph() && fill == QColor(142, 142, 147) && white > 20;
    };
    AppIconView view;
    view.setIconSize(28);
    view.setWidth(28);
    view.setHeight(28);
    view.setPath(path);
    EXPECT_FALSE(view.hasImage());
    EXPECT_TRUE(glyphDrawn(view));

    AsyncAppIconView async;
    async.setIconSize(30);
    async.setWidth(30);
    async.setHeight(30);
    async.setPath(path);
    // The glyph appears only once the load has come back without an icon, so this wait also marks
    // the end of loading.
    ASSERT_TRUE(spinUntil([&] { return async.showsGlyph(); }));
    EXPECT_TRUE(glyphDrawn(async));
    async.setPath(blue);
    ASSERT_TRUE(spinUntil([&] { return async.hasImage(); }));
    EXPECT_FALSE(async.showsGlyph());
    EXPECT_EQ(centre(render(async)), QColor(Qt::blue));
    QIcon::setThemeSearchPaths(searchPaths);
    QIcon::setFallbackSearchPaths(fallbackPaths);
}

} // namespace
