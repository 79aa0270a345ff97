/*
 * Exercises the blocking GET that the lyrics services share, along with the URL builder and the
 * step from raw text to a track. A context supplies the wait, the deadline, the size limit and the
 * cancel flag, and any failure comes back as an empty optional. The requests go to a local server
 * whose log shows exactly what was sent, or that nothing was.
 */
#include "Services/Lyrics/LyricsWebRequests.h"

#include "support/LoopbackHttpServer.h"
#include "support/QtPrinters.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

using LyricsService::syncGET;

namespace {
// Keeps a broken test from waiting long, while 3 s is ample for a local answer.
LyricsLookupContext fastContext()
{
    LyricsLookupContext context;
    context.requestWaitMs = 3000;
    return context;
}
} // namespace

TEST(LyricsWebRequests, QueryValuesAreFullyEncoded)
{
    LoopbackHttpServer server;
    server.route("/api/x", LoopbackHttpServer::Response{200, "ok"});
    // A plus sign left as it is would be read as a blank by many servers, and a raw & or # would
    // cut the value short. Every reserved character is therefore percent-encoded, and an empty
    // value keeps its "e=".
    const QUrl url = LyricsService::makeURL(
        server.baseUrl(), "/api/x", {{"q", "C++ & a=b/c?"}, {"name", QString::fromUtf8("周杰伦 #1")}, {"e", ""}});
    ASSERT_EQ(syncGET(fastContext(), url), QByteArray("ok"));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].rawQuery, "q=C%2B%2B%20%26%20a%3Db%2Fc%3F&name=%E5%91%A8%E6%9D%B0%E4%BC%A6%20%231&e=");
    EXPECT_EQ(requests[0].item("q"), "C++ & a=b/c?");

    // A base URL with a path prefix keeps it.
    EXPECT_EQ(LyricsService::makeURL(QUrl("http://h/prefix/"), "/api/get", {}).toString(), "http://h/prefix/api/get");
}

TEST(LyricsWebRequests, OnlySuccessfulAnswersGiveABody)
{
    LoopbackHttpServer server;
    server.route("/404", LoopbackHttpServer::Response{404, "there is a body"});
    server.route("/500", LoopbackHttpServer::Response{500, "oops"});
    server.route("/204", LoopbackHttpServer::Response{204, ""});
    server.route("/299", LoopbackHttpServer::Response{299, "edge"});
    const QUrl base = server.baseUrl();
    EXPECT_FALSE(syncGET(fastContext(), base.resolved(QUrl("/404"))));
    EXPECT_FALSE(syncGET(fastContext(), base.resolved(QUrl("/500"))));
    // A 204 is a success with an empty body, which differs from the empty optional that a failure
    // gives. 299 is the upper end of the accepted range.
    EXPECT_EQ(syncGET(fastContext(), base.resolved(QUrl("/204"))), QByteArray());
    EXPECT_EQ(syncGET(fastContext(), base.resolved(QUrl("/299"))), QByteArray("edge"));
    // Nothing listens on port 1.
    EXPECT_FALSE(syncGET(fastContext(), QUrl("http://127.0.0.1:1/x")));
}

TEST(LyricsWebRequests, IdentificationHeaders)
{
    LoopbackHttpServer server;
    server.route("/h", LoopbackHttpServer::Response{200, "ok"});
    const QUrl url = server.baseUrl().resolved(QUrl("/h"));
    ASSERT_TRUE(syncGET(fastContext(), url));
    // Passing a referer also switches the user agent from the product's own to the browser one, so
    // the two headers change together.
    ASSERT_TRUE(syncGET(fastContext(), url, QStringLiteral("https://web.example/")));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].headers.value("user-agent"), LyricsService::kProductUserAgent);
    EXPECT_FALSE(requests[0].headers.contains("referer"));
    EXPECT_EQ(requests[1].headers.value("user-agent"), LyricsService::kBrowserUserAgent);
    EXPECT_EQ(requests[1].headers.value("referer"), "https://web.example/");
}

TEST(LyricsWebRequests, WaitsAreBoundedAndCancellable)
{
    LoopbackHttpServer server;
    server.route("/hang", LoopbackHttpServer::Response{200, "", "text/plain", true});
    const QUrl url = server.baseUrl().resolved(QUrl("/hang"));

    LyricsLookupContext shortWait;
    shortWait.requestWaitMs = 100;
    EXPECT_FALSE(syncGET(shortWait, url));

    // The lookup's own deadline bounds the request below its usual wait.
    LyricsLookupContext nearlyOver;
    // The request wait keeps its default here, so the 100 ms deadline is what has to end the call.
    nearlyOver.deadline = QDeadlineTimer(100);
    EXPECT_FALSE(syncGET(nearlyOver, url));

    // A newer lookup cancels this one while it waits.
    LyricsLookupContext cancelled;
    // A single-shot timer fires from this thread's event loop, so the flag can only be set if
    // syncGET handles events while it waits. The lambda copies the pointer to the shared flag, not
    // the context.
    QTimer::singleShot(50, [flag = cancelled.cancelled] { flag->store(true); });
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_FALSE(syncGET(cancelled, url));
    EXPECT_LT(elapsed.elapsed(), 2000);

    // Already cancelled: nothing is sent.
    server.clearRequests();
    // The timer has already set this context's flag, so the call must give up before it connects.
    EXPECT_FALSE(syncGET(cancelled, url));
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST(LyricsWebRequests, OversizedAnswersAreRefused)
{
    LoopbackHttpServer server;
    server.route("/big", LoopbackHttpServer::Response{200, QByteArray(5000, 'x')});
    LyricsLookupContext small = fastContext();
    // The limit of 1000 bytes is below the 5000-byte body. A refused answer gives no body at all,
    // not its first 1000 bytes.
    small.maxResponseBytes = 1000;
    EXPECT_FALSE(syncGET(small, server.baseUrl().resolved(QUrl("/big"))));
    EXPECT_EQ(syncGET(fastContext(), server.baseUrl().resolved(QUrl("/big")))->size(), 5000);
}

TEST(LyricsWebRequests, TrackFromRaw)
{
    // Blank text gives no track rather than a track without lines, so callers can test the
    // optional alone.
    EXPECT_FALSE(LyricsService::trackFromRaw(" \n\t ", "s"));
    const auto synced = LyricsService::trackFromRaw("[00:01.00]hello", "s");
    ASSERT_TRUE(synced);
    EXPECT_TRUE(synced->isSynced);
    EXPECT_EQ(synced->source, "s");
    ASSERT_EQ(synced->lines.size(), 1);

    const auto plain = LyricsService::trackFromRaw("one\ntwo", "s");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->isSynced);
    ASSERT_EQ(plain->lines.size(), 2);
    // Untimed text gets made-up times in 3 s steps, and isSynced stays false so that they are not
    // taken for real ones.
    EXPECT_DOUBLE_EQ(plain->lines[1].time, 3.0);
    // The text is not blank, but tags alone leave no line to show, so again there is no track.
    EXPECT_FALSE(LyricsService::trackFromRaw("[ar:x]\n[ti:y]", "s"));
}
