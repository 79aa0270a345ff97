/*
 * Checks the update feed reader on in-memory documents and the updater against a local HTTP
 * server. Small builders assemble RSS text, which goes either straight to Appcast::read() or onto
 * server routes. In the fixture, updaterFor() builds an updater whose outcomes are appended to a
 * shared list, and check() starts a check and runs the event loop until that list grows. Routes
 * must be set before a check starts, and the updaters are locals of the tests, so they are gone
 * before the list they write to.
 */
#include "Platform/SoftwareUpdate/SoftwareUpdater.h"
#include "Platform/SoftwareUpdate/Appcast.h"
#include "support/EventLoop.h"
#include "support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

namespace {

using Result = UpdateCheckOutcome::Result;

// The corvane prefix is bound on the root element here, so the output of itemOf() is
// namespace-valid only inside this wrapper.
QByteArray feedOf(const QByteArray &items)
{
    return R"(<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:corvane="https://corvane.app/xmlns/appcast"><channel><title>Corvane</title>)" +
           items + "</channel></rss>";
}

// An empty display or link leaves its element out altogether, so the tests cover absent elements,
// not empty ones. Values are inserted unescaped and must already be valid XML text.
QByteArray itemOf(const QByteArray &version, const QByteArray &display = {}, const QByteArray &link = {})
{
    QByteArray item = "<item><title>Corvane</title><corvane:version>" + version + "</corvane:version>";
    if (!display.isEmpty())
        item += "<corvane:shortVersionString>" + display + "</corvane:shortVersionString>";
    if (!link.isEmpty())
        item += "<link>" + link + "</link>";
    return item + "</item>";
}

TEST(Appcast, VersionsCompareAsDottedNumbers)
{
    struct Case {
        const char *a;
        const char *b;
        int order;
    };
    // Missing trailing parts count as zero and leading zeros do not matter. Parts compare by
    // number, so 10 beats 9. The last pair has 24-digit parts, beyond a 64-bit integer: they
    // differ by one in the final digit, and that outweighs the smaller .1 after it.
    const Case cases[] = {
        {"1.2", "1.2.0", 0},
        {"2026.07.23", "2026.7.23", 0},
        {"1.10", "1.9", 1},
        {"2026.08.01", "2026.07.23", 1},
        {"1.0", "1.0.1", -1},
        {"2", "10", -1},
        {"123456789012345678901234.1", "123456789012345678901233.9", 1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Appcast::compareVersions(c.a, c.b), c.order) << c.a << " vs " << c.b;
        // Swapping the arguments must flip the sign, which also covers the opposite order of each
        // pair.
        EXPECT_EQ(Appcast::compareVersions(c.b, c.a), -c.order) << c.b << " vs " << c.a;
    }
    // Empty parts, spaces, letters and commas are refused. The last text uses full-width digits,
    // which a Unicode-aware digit test would accept.
    for (const char *text : {"", "1..2", "1.2.", ".1", "1.a", " 1.2", "v1.2", "1,2", "１.２"})
        EXPECT_FALSE(Appcast::isVersion(text)) << text;
    EXPECT_TRUE(Appcast::isVersion("7"));
    EXPECT_TRUE(Appcast::isVersion("2026.07.23"));
}

TEST(Appcast, ReadsReleasesAndPicksTheNewest)
{
    const QByteArray document =
        feedOf(itemOf("2026.07.23") + itemOf("2026.10.2", "2026.10.2 Beta", "https://corvane.app/download/1002") +
               itemOf("2026.9.30", {}, "http://corvane.app/plain") + // not https: dropped
               "<item><title>notes only</title></item>" + itemOf("2026.x"));
    const Appcast::ReadResult read = Appcast::read(document);
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    // The item without a version and the one with 2026.x are skipped. The item with the plain http
    // link loses only its link and stays as the third release.
    EXPECT_EQ(read.skippedItems, 2);
    ASSERT_EQ(read.releases.size(), 3);
    // Without a display string the version stands in as written, with its leading zero kept.
    EXPECT_EQ(read.releases[0].displayVersion, "2026.07.23");
    EXPECT_TRUE(read.releases[2].downloadPage.isEmpty());

    const std::optional<Appcast::Release> newest = Appcast::newest(read.releases);
    ASSERT_TRUE(newest);
    // A comparison as text would pick 2026.9.30, because "9" sorts after "1".
    EXPECT_EQ(newest->version, "2026.10.2");
    EXPECT_EQ(newest->displayVersion, "2026.10.2 Beta");
    EXPECT_EQ(newest->downloadPage, QUrl("https://corvane.app/download/1002"));

    // A version element outside our namespace is not ours to read.
    const Appcast::ReadResult foreign =
        Appcast::read("<rss xmlns:x=\"urn:other\"><channel><item><x:version>9.9</x:version></item></channel></rss>");
    EXPECT_TRUE(foreign.releases.isEmpty());
    EXPECT_EQ(foreign.skippedItems, 1);
}

TEST(Appcast, DocumentsThatAreNoFeedAreErrors)
{
    // In turn: no bytes, no XML, a feed cut off after a complete item, a root element that is not
    // rss, and an undefined entity.
    for (const QByteArray &document : {
             QByteArray(),
             QByteArray("not xml at all"),
             feedOf(itemOf("2.0")).replace("</channel>", ""),
             QByteArray("<feed><item><version>2.0</version></item></feed>"),
             QByteArray("<?xml version=\"1.0\"?><rss><channel><item>&undefined;</item></channel></rss>"),
         }) {
        const Appcast::ReadResult read = Appcast::read(document);
        EXPECT_FALSE(read.error.isEmpty()) << document.toStdString();
        // The third document holds a complete 2.0 item before its error, so releases already read
        // must be discarded.
        EXPECT_TRUE(read.releases.isEmpty()) << document.toStdString();
    }
}

class SoftwareUpdaterTest : public ::testing::Test {
protected:
    LoopbackHttpServer server;
    // Outcomes of all updaters in one test, in order of arrival.
    QList<UpdateCheckOutcome> outcomes;

    // An updater on the given feed path that records its outcomes instead of showing them.
    std::unique_ptr<SoftwareUpdater> updaterFor(const QString &path, const QString &currentVersion = "2026.07.23")
    {
        SoftwareUpdaterConfiguration configuration;
        configuration.feedUrl = server.baseUrl().resolved(QUrl(path));
        configuration.fallbackDownloadPage = QUrl("https://corvane.app/download/");
        configuration.currentVersion = currentVersion;
        // The short timeout keeps the hanging routes quick, and the size limit below is half the
        // padding of the /huge feed.
        configuration.transferTimeoutMs = 150;
        configuration.maxFeedBytes = 4096;
        auto updater = std::make_unique<SoftwareUpdater>(configuration);
        updater->setPresenter({});
        QObject::connect(updater.get(), &SoftwareUpdater::checkFinished,
                         [this](const UpdateCheckOutcome &outcome) { outcomes.append(outcome); });
        return updater;
    }

    // The count is taken before the check starts, so an outcome emitted during the call is seen
    // too. If none arrives, value() yields a default outcome instead of reading past the end.
    UpdateCheckOutcome check(SoftwareUpdater &updater)
    {
        const qsizetype before = outcomes.size();
        updater.checkForUpdates();
        EXPECT_TRUE(spinUntil([&] { return outcomes.size() > before; }));
        return outcomes.value(before);
    }

    // The last field is true only in the routes meant to hang.
    static LoopbackHttpServer::Response xml(const QByteArray &body, int status = 200)
    {
        return {status, body, "application/rss+xml", false};
    }
};

TEST_F(SoftwareUpdaterTest, ComparesTheNewestReleaseWithTheRunningVersion)
{
    server.route("/newer", xml(feedOf(itemOf("2026.07.23") +
                                      itemOf("2026.8.1", "2026.08.01", "https://corvane.app/download/2026.08.01"))));
    server.route("/newer-unlinked", xml(feedOf(itemOf("2026.12.1"))));
    server.route("/same", xml(feedOf(itemOf("2026.7.23") + itemOf("2025.12.31"))));

    struct Case {
        const char *path;
        Result result;
        const char *newest;
        const char *page;
    };
    // The reported version is the display string where there is one, so 2026.8.1 shows as
    // 2026.08.01. An update without a link of its own gets the configured fallback page, while an
    // up-to-date result carries no page.
    const Case cases[] = {
        {"/newer", Result::updateAvailable, "2026.08.01", "https://corvane.app/download/2026.08.01"},
        {"/newer-unlinked", Result::updateAvailable, "2026.12.1", "https://corvane.app/download/"},
        {"/same", Result::upToDate, "2026.7.23", ""},
    };
    for (const Case &c : cases) {
        auto updater = updaterFor(c.path);
        const UpdateCheckOutcome outcome = check(*updater);
        EXPECT_EQ(outcome.result, c.result) << c.path;
        EXPECT_EQ(outcome.newestVersion, c.newest) << c.path;
        EXPECT_EQ(outcome.currentVersion, "2026.07.23") << c.path;
        EXPECT_EQ(outcome.downloadPage, QUrl(c.page)) << c.path;
    }

    // A build newer than anything published is up to date too.
    auto ahead = updaterFor("/newer", "2027.1");
    // 2027 against 2026 decides at the first part, so the published 2026.8.1 is older.
    EXPECT_EQ(check(*ahead).result, Result::upToDate);
}

TEST_F(SoftwareUpdaterTest, AnythingButAReadableFeedIsAFailedCheck)
{
    server.route("/broken", xml("<rss><channel><item><corvane:version>"));
    server.route("/empty", xml(feedOf("")));
    // The bodies of /error and /huge are valid feeds offering 2030.1, so only the status or the
    // size can make these checks fail.
    server.route("/error", xml(feedOf(itemOf("2030.1")), 500));
    server.route("/huge", xml(feedOf(itemOf("2030.1") + QByteArray(8192, ' '))));
    server.route("/hangs", LoopbackHttpServer::Response{200, {}, {}, true});
    // A feed that moved to plain http is not followed, not even on this machine.
    server.redirect("/moved", "/newer", 301);
    // The redirect target works and offers an update, so following it would change the result as
    // well as the list of requested paths.
    server.route("/newer", xml(feedOf(itemOf("2030.1"))));

    for (const char *path : {"/missing", "/broken", "/empty", "/error", "/huge", "/hangs", "/moved"}) {
        auto updater = updaterFor(path);
        const UpdateCheckOutcome outcome = check(*updater);
        EXPECT_EQ(outcome.result, Result::failed) << path;
        EXPECT_TRUE(outcome.newestVersion.isEmpty()) << path;
        // A failed check must also end the checking state, or later requests would be ignored.
        EXPECT_FALSE(updater->isChecking()) << path;
    }
    EXPECT_FALSE(server.requestedPaths().contains("/newer"));

    // A feed address that is neither https nor on this machine is never asked.
    SoftwareUpdaterConfiguration remote;
    remote.feedUrl = QUrl("http://corvane.app/appcast.xml");
    remote.currentVersion = "1.0";
    SoftwareUpdater plain(remote);
    plain.setPresenter({});
    std::optional<Result> result;
    QObject::connect(&plain, &SoftwareUpdater::checkFinished, [&](const UpdateCheckOutcome &o) { result = o.result; });
    plain.checkForUpdates();
    // No event loop runs here, so the refusal has to be reported before checkForUpdates() returns.
    // An unset result would not equal failed.
    EXPECT_EQ(result, Result::failed);
}

TEST_F(SoftwareUpdaterTest, OneCheckAtATime)
{
    server.route("/hangs", LoopbackHttpServer::Response{200, {}, {}, true});
    auto updater = updaterFor("/hangs");
    updater->checkForUpdates();
    ASSERT_TRUE(updater->isChecking());
    // Both calls fall within the pending check and must start nothing.
    updater->checkForUpdates();
    updater->checkForUpdates();
    ASSERT_TRUE(spinUntil([&] { return !outcomes.isEmpty(); }));
    // Gives a surplus outcome or request the chance to turn up before the counts are compared.
    drainEvents();
    EXPECT_EQ(outcomes.size(), 1);
    EXPECT_EQ(server.requestedPaths(), QStringList{"/hangs"});

    // Once it has ended, the next request checks again.
    EXPECT_EQ(check(*updater).result, Result::failed);
    EXPECT_EQ(server.requestedPaths().size(), 2);
}

TEST_F(SoftwareUpdaterTest, ShowsItsOutcomeThroughThePresenter)
{
    server.route("/same", xml(feedOf(itemOf("2026.07.23"))));
    auto updater = updaterFor("/same");
    QList<Result> presented;
    // Replaces the empty presenter from updaterFor(). The signal still has to fire, since check()
    // waits for it, and the presenter must have run by the time check() returns.
    updater->setPresenter([&](const UpdateCheckOutcome &outcome) { presented.append(outcome.result); });
    check(*updater);
    EXPECT_EQ(presented, QList<Result>{Result::upToDate});
}

} // namespace
