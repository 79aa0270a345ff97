#include "Stores/AppState.h"
#include "Theme/BrandIdentity.h"
#include "Views/PageTestFixture.h"
#include "support/EventLoop.h"
#include "support/FakeLinkOpener.h"
#include "support/ManualClock.h"
#include "support/QuickItems.h"
#include "support/QuietAppState.h"
#include "support/TempPreferences.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickView>

#include <gtest/gtest.h>

namespace {

struct AboutFixture {
    TempPreferences preferences;
    ManualClock clock;
    std::unique_ptr<AppState> appState = makeQuietAppState(*preferences, clock);
    QQuickView view;

    explicit AboutFixture(int pageWidth = 1000 - 78)
    {
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.setInitialProperties({{QStringLiteral("appState"), QVariant::fromValue(appState.get())},
                                   {QStringLiteral("appSettings"), QVariant::fromValue(&appState->settings())}});
        view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Corvane/Views/About/AboutView.qml")));
        view.resize(pageWidth, 2000); // tall enough that every control is in view
        view.show();
        drainEvents();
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
    FakeLinkOpener opener;
    QStringList expected;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.control);
        QQuickItem *control = f.find(QString::fromLatin1(row.control));
        ASSERT_NE(control, nullptr);
        clickItem(control);
        expected << row.url.toString(QUrl::FullyEncoded);
        ASSERT_TRUE(spinUntil([&] { return opener.opened().size() == expected.size(); }, 5000));
        EXPECT_EQ(opener.opened(), expected);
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

    clickItem(f.find(QStringLiteral("sendFeedback")));
    expected << BrandLinks::feedbackMailUrl().toString(QUrl::FullyEncoded);
    ASSERT_TRUE(spinUntil([&] { return opener.opened().size() == expected.size(); }, 5000));
    clickItem(f.find(QStringLiteral("openSupport")));
    expected << BrandLinks::support.toString();
    ASSERT_TRUE(spinUntil([&] { return opener.opened().size() == expected.size(); }, 5000));
    EXPECT_EQ(opener.opened(), expected);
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

// With no browser to hand a page to, a link shows a notice with the address to
// copy, in the main window over the page, until it is closed: with no opener
// on the path at all, and with an xdg-open that starts and then fails (3: no
// browser set up; 4: it could not open it), which a started opener alone does
// not tell. A link that does open leaves no notice.
TEST(AboutPage, ALinkWithNoBrowserShowsItsAddressToCopy)
{
    constexpr int noOpener = -1;
    struct Row {
        SidebarItem page;
        const char *control;
        int openerExit;
        QString address;
    };
    const Row rows[] = {
        {SidebarItem::about, "chip-home", noOpener, BrandLinks::home.toString()},
        {SidebarItem::about, "chip-home", 3, BrandLinks::home.toString()},
        {SidebarItem::about, "chip-support", 3, BrandLinks::support.toString()},
        {SidebarItem::about, "chip-support", 4, BrandLinks::support.toString()},
        {SidebarItem::settings, "helpHome", noOpener, BrandLinks::home.toString()},
        {SidebarItem::settings, "helpHome", 3, BrandLinks::home.toString()},
        {SidebarItem::settings, "helpSupport", 3, BrandLinks::support.toString()},
        {SidebarItem::settings, "aiKeyDocsLink", 3, QString()}, // the first provider's page, whichever it is
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(::testing::Message() << row.control << " opener exits " << row.openerExit);
        FakeLinkOpener opener(row.openerExit);
        if (row.openerExit == noOpener)
            qputenv("PATH", "");
        PageFixture f{row.page};
        QQuickItem *notice = f.find(QStringLiteral("unopenedLinkNotice"));
        ASSERT_TRUE(notice);
        EXPECT_FALSE(notice->isVisible());
        f.click(QString::fromLatin1(row.control));
        ASSERT_TRUE(spinUntil([&] { return notice->isVisible(); }, 5000)) << "nothing shows that the link did not open";
        const QString shown = f.find(QStringLiteral("unopenedLinkAddress"))->property("text").toString();
        if (row.address.isEmpty())
            EXPECT_TRUE(shown.startsWith(QLatin1String("https://"))) << shown.toStdString();
        else
            EXPECT_EQ(shown, row.address);
        if (row.openerExit != noOpener) {
            EXPECT_EQ(opener.opened(), QStringList{shown}) << "handed to the opener";
        }
        EXPECT_TRUE(f.find(QStringLiteral("unopenedLinkTitle"))
                        ->property("text")
                        .toString()
                        .contains(QStringLiteral("浏览器")));
        // Inside the window, over the page.
        const QRectF at = notice->mapRectToScene(QRectF(0, 0, notice->width(), notice->height()));
        EXPECT_TRUE(QRectF(QPointF(0, 0), f.host.window()->size()).contains(at));
        f.click(QStringLiteral("unopenedLinkCopy"));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), shown);
        if (row.openerExit == noOpener) {
            f.click(QStringLiteral("unopenedLinkClose"));
            EXPECT_FALSE(notice->isVisible());
            continue;
        }
        // Once a browser is there the link opens, and the notice goes.
        opener.setExitCode(0);
        f.click(QString::fromLatin1(row.control));
        EXPECT_TRUE(spinUntil([&] { return !notice->isVisible(); }, 5000));
        EXPECT_EQ(opener.opened().size(), 2);
    }
}

} // namespace
