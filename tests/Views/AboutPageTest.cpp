#include "Stores/AppState.h"
#include "Theme/BrandIdentity.h"
#include "support/EventLoop.h"
#include "support/ManualClock.h"
#include "support/QuickItems.h"
#include "support/QuietAppState.h"
#include "support/TempPreferences.h"
#include "support/UrlCatcher.h"

#include <QDesktopServices>
#include <QQmlEngine>
#include <QQuickView>

#include <gtest/gtest.h>

namespace {

struct AboutFixture {
    TempPreferences preferences;
    ManualClock clock;
    std::unique_ptr<AppState> appState = makeQuietAppState(*preferences, clock);
    QQuickView view;
    UrlCatcher browser;

    explicit AboutFixture(int pageWidth = 1000 - 78)
    {
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &browser, "open");
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.setInitialProperties({{QStringLiteral("appState"), QVariant::fromValue(appState.get())},
                                   {QStringLiteral("appSettings"), QVariant::fromValue(&appState->settings())}});
        view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Corvane/Views/About/AboutView.qml")));
        view.resize(pageWidth, 2000); // tall enough that every control is in view
        view.show();
        drainEvents();
    }
    ~AboutFixture()
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    }
    AboutFixture(const AboutFixture &) = delete;
    AboutFixture &operator=(const AboutFixture &) = delete;

    QQuickItem *find(const QString &name) const { return findItem(view.rootObject(), name); }
    // The distinct x and y positions of a grid's cells.
    static QPair<int, int> columnsAndRows(QQuickItem *grid)
    {
        QSet<int> xs, ys;
        for (QQuickItem *cell : grid->childItems())
            if (cell->isVisible() && cell->width() > 0) {
                xs.insert(qRound(cell->x()));
                ys.insert(qRound(cell->y()));
            }
        return {int(xs.size()), int(ys.size())};
    }
};

TEST(AboutPage, EveryLinkOpensItsPageAndTheFeedbackCardOpensOnce)
{
    AboutFixture f;
    ASSERT_TRUE(f.view.errors().isEmpty());
    EXPECT_EQ(f.find(QStringLiteral("aboutVersion"))->property("text").toString(), QStringLiteral("v2026.07.23"));
    EXPECT_EQ(f.find(QStringLiteral("aboutTitle"))->property("text").toString(), QStringLiteral("Corvane"));

    struct Row {
        const char *control;
        QUrl url;
    };
    const Row rows[] = {
        {"chip-home", BrandLinks::home},         {"chip-features", BrandLinks::features},
        {"chip-download", BrandLinks::download}, {"chip-changelog", BrandLinks::changelog},
        {"chip-support", BrandLinks::support},   {"link-privacy", BrandLinks::privacy},
        {"link-terms", BrandLinks::terms},       {"openChangelog", BrandLinks::changelog},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.control);
        QQuickItem *control = f.find(QString::fromLatin1(row.control));
        ASSERT_NE(control, nullptr);
        f.browser.opened.clear();
        clickItem(control);
        EXPECT_EQ(f.browser.opened, QList<QUrl>{row.url});
    }

    QQuickItem *card = f.find(QStringLiteral("feedbackCard"));
    EXPECT_FALSE(card->isVisible());
    clickItem(f.find(QStringLiteral("link-feedback")));
    clickItem(f.find(QStringLiteral("link-feedback")));
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(findItems(f.view.rootObject(), QStringLiteral("feedbackCard")).size(), 1);
    // Its entrance (the short fade under reduce motion) ends before a click reaches it.
    const QQuickItem *body = f.find(QStringLiteral("feedbackCardBody"));
    ASSERT_TRUE(spinUntil([&] { return body->opacity() == 1.0; }, 2000));

    f.browser.opened.clear();
    clickItem(f.find(QStringLiteral("sendFeedback")));
    clickItem(f.find(QStringLiteral("openSupport")));
    EXPECT_EQ(f.browser.opened, (QList<QUrl>{BrandLinks::feedbackMailUrl(), BrandLinks::support}));
}

// At the window's minimum width and wider, both grids keep their 520: tags in four
// rows of three, chips in two rows of three.
TEST(AboutPage, GridsKeepThreeColumnsFromTheMinimumWidthUp)
{
    for (int width : {1000 - 78, 1600}) {
        SCOPED_TRACE(width);
        AboutFixture f(width);
        EXPECT_EQ(AboutFixture::columnsAndRows(f.find(QStringLiteral("tagGrid"))), qMakePair(3, 4));
        EXPECT_EQ(AboutFixture::columnsAndRows(f.find(QStringLiteral("chipGrid"))), qMakePair(3, 2));
    }
}

} // namespace
