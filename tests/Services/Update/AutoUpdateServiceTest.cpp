/*
 * Takes the update service from having no updater to two finished checks against one loopback
 * feed. The service keeps its updater between static calls, so the test relies on no earlier check
 * in the same process. The feed address goes into the environment before the first check, and the
 * updater's configuration must then carry its path.
 */
#include "Services/Update/AutoUpdateService.h"
#include "Platform/SoftwareUpdate/SoftwareUpdater.h"
#include "support/EventLoop.h"
#include "support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

namespace {

TEST(AutoUpdateService, TheFirstCheckCreatesTheUpdaterAndLaterChecksReuseIt)
{
    LoopbackHttpServer server;
    server.route("/appcast.xml", {200,
                                  R"(<rss xmlns:corvane="https://corvane.app/xmlns/appcast"><channel><item>)"
                                  R"(<corvane:version>1.0</corvane:version></item></channel></rss>)",
                                  "application/rss+xml", false});
    qputenv("CORVANE_APPCAST_URL", server.baseUrl().resolved(QUrl("/appcast.xml")).toEncoded());

    // Nothing exists until a check is asked for.
    EXPECT_EQ(AutoUpdateService::controller(), nullptr);

    int finished = 0;
    AutoUpdateService::checkForUpdates();
    SoftwareUpdater *updater = AutoUpdateService::controller();
    ASSERT_NE(updater, nullptr);
    EXPECT_EQ(updater->configuration().feedUrl.path(), "/appcast.xml");
    updater->setPresenter({});
    QObject::connect(updater, &SoftwareUpdater::checkFinished, [&](const UpdateCheckOutcome &) { ++finished; });
    // The end of a check arrives through the event loop, so a handler connected after the call
    // still counts it.
    ASSERT_TRUE(spinUntil([&] { return finished == 1; }));

    AutoUpdateService::checkForUpdates();
    EXPECT_EQ(AutoUpdateService::controller(), updater);
    ASSERT_TRUE(spinUntil([&] { return finished == 2; }));
    // Two fetches show that reusing the updater does not reuse its earlier answer.
    EXPECT_EQ(server.requestedPaths(), (QStringList{"/appcast.xml", "/appcast.xml"}));
    qunsetenv("CORVANE_APPCAST_URL");
}

} // namespace
