/*
 * These tests run MediaController against small shell scripts that play the helper's part,
 * printing records, hanging or exiting. Each fixture test writes its script, hands the resulting
 * paths to a controller, sets the callbacks before starting, and then spins the event loop until a
 * condition holds or time runs out. The callbacks write into locals of the test, which the
 * assertions read afterwards. One further test checks the set_time words without any process.
 */
#include "Services/Music/MediaController.h"
#include "support/EventLoop.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The controller against stand-in helpers written as shell scripts.
namespace {

class MediaControllerTest : public ::testing::Test {
protected:
    // The file name is fixed, so a second call in one test overwrites the first script. It is
    // passed to /bin/sh as an argument and needs no execute permission.
    BridgePaths script(const QByteArray &body)
    {
        QFile file(dir.filePath(QStringLiteral("helper.sh")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(body);
        file.close();
        BridgePaths paths;
        paths.interpreter = QStringLiteral("/bin/sh");
        paths.script = file.fileName();
        paths.helper = QStringLiteral("unused");
        return paths;
    }

    // Outlives the controllers, which are locals of the test bodies, so the script stays on disk
    // while they run.
    QTemporaryDir dir;
};

TEST_F(MediaControllerTest, OversizedLineIsDroppedAndTheStreamGoesOn)
{
    // A 9 MB line in pieces, a record split over two writes, then NIL.
    MediaController controller(script(R"(head -c 9000000 /dev/zero | tr '\0' x; echo
printf '{"payload":{"title":"Fi'; sleep 0.05; printf 'rst"}}\n'
echo NIL
)"),
                               QCoreApplication::instance());
    QList<std::optional<TrackInfo>> received;
    // Empty until the exit is reported, which keeps "not ended yet" apart from "ended without
    // records".
    std::optional<bool> ended;
    controller.onTrackInfoReceived = [&](const std::optional<TrackInfo> &info) { received.append(info); };
    controller.onListenerTerminated = [&](bool hadRecords) { ended = hadRecords; };
    controller.startListening();
    ASSERT_TRUE(spinUntil([&] { return ended.has_value(); }, 10000));
    drainEvents();
    ASSERT_EQ(received.size(), 2);
    // Being first in the list also shows that the oversized line produced no callback.
    EXPECT_EQ(received.at(0)->payload.title, QStringLiteral("First"));
    EXPECT_FALSE(received.at(1));
    EXPECT_TRUE(*ended);
}

TEST_F(MediaControllerTest, ListenerIsReplacedAfterItsHundredthRecordWithoutAnExitReport)
{
    // Each listener prints 100 records and then stays; the replacement prints them again.
    MediaController controller(script(R"(i=0
while [ $i -lt 100 ]; do echo "{\"payload\":{\"title\":\"T$i\"}}"; i=$((i+1)); done
exec sleep 30
)"),
                               QCoreApplication::instance());
    QStringList titles;
    bool ended = false;
    controller.onTrackInfoReceived = [&](const std::optional<TrackInfo> &info) {
        titles.append(info->payload.title.value_or(QString()));
    };
    controller.onListenerTerminated = [&](bool) { ended = true; };
    controller.startListening();
    // One script run prints only 100 titles, T0 to T99, so a 101st can only come from a second
    // run.
    ASSERT_TRUE(spinUntil([&] { return titles.size() > 100; }, 10000));
    EXPECT_EQ(titles.at(99), QStringLiteral("T99"));
    EXPECT_EQ(titles.at(100), QStringLiteral("T0"));
    drainEvents();
    EXPECT_FALSE(ended); // the replaced listener's exit is not the current one's
}

TEST(MediaControllerWords, SetTimeWritesTheShortestExactText)
{
    EXPECT_EQ(MediaController::setTimeWords(60), (QStringList{QStringLiteral("set_time"), QStringLiteral("60.0")}));
    EXPECT_EQ(MediaController::setTimeWords(42.5).last(), QStringLiteral("42.5"));
    EXPECT_EQ(MediaController::setTimeWords(0.1).last(), QStringLiteral("0.1"));
}

TEST_F(MediaControllerTest, ListenerThatEndsBeforeAnyRecordIsStillReported)
{
    MediaController controller(script("exit 3\n"), QCoreApplication::instance());
    std::optional<bool> ended;
    controller.onListenerTerminated = [&](bool hadRecords) { ended = hadRecords; };
    controller.startListening();
    ASSERT_TRUE(spinUntil([&] { return ended.has_value(); }));
    EXPECT_FALSE(*ended);
}

TEST_F(MediaControllerTest, SingleRequestAnswersOnceEvenWhenTheHelperHangs)
{
    MediaController silent(script("exec sleep 30\n"), QCoreApplication::instance());
    // An empty answer looks the same as the initial value of the optional, so the calls are
    // counted.
    int answers = 0;
    std::optional<TrackInfo> answer;
    silent.getTrackInfo([&](const std::optional<TrackInfo> &info) {
        ++answers;
        answer = info;
    });
    ASSERT_TRUE(spinUntil([&] { return answers > 0; }, MediaController::requestTimeoutMs + 2000));
    drainEvents();
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(answer);

    MediaController missing(BridgePaths{}, QCoreApplication::instance());
    bool answered = false;
    // The event loop is not spun before the check, so the callback has to run inside this call.
    missing.getTrackInfo([&](const std::optional<TrackInfo> &info) { answered = !info; });
    EXPECT_TRUE(answered); // at once, without a process
}

} // namespace
