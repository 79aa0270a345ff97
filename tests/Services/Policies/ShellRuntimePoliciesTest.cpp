#include "Services/Policies/AppLanguageManager.h"
#include "Services/Policies/NetworkReachability.h"
#include "Services/Policies/TulnHaptics.h"
#include "support/TempPreferences.h"

#include <gtest/gtest.h>

namespace {

using TulnHaptics::Feedback;
using TulnHaptics::Moment;
using TulnHaptics::PerformanceTime;

struct RecordingPerformer : TulnHaptics::Performer {
    QList<Feedback> played;
    void perform(Feedback feedback) override { played << feedback; }
};

TEST(TulnHaptics, EachModePlaysItsPatterns)
{
    struct Case {
        const char *mode;
        Moment moment;
        QList<Feedback> expected;
    };
    const QList<Case> cases{
        {"off", Moment::levelChange, {}},
        {"vibrate", Moment::generic, {}},
        {"", Moment::generic, {}},
        {"single", Moment::levelChange, {{Moment::levelChange, PerformanceTime::byDefault}}},
        {"single", Moment::generic, {{Moment::generic, PerformanceTime::byDefault}}},
        {"continuous",
         Moment::generic,
         {{Moment::alignment, PerformanceTime::byDefault}, {Moment::levelChange, PerformanceTime::drawCompleted}}},
    };
    for (const Case &c : cases) {
        RecordingPerformer performer;
        TulnHaptics::perform(QString::fromLatin1(c.mode), c.moment, performer);
        EXPECT_EQ(performer.played, c.expected) << c.mode;
    }
    TulnHaptics::perform(QStringLiteral("continuous")); // the machine's performer feels nothing
}

TEST(AppLanguageManager, StoresOneCodeAndReadsOnlyWellFormedLists)
{
    TempPreferences prefs;
    const QString key = QString::fromLatin1(AppLanguageManager::languagesKey);
    EXPECT_EQ(AppLanguageManager::pendingLanguageCode(*prefs), std::nullopt);

    prefs->set(key, QVariantList{"zh-Hans", "en", "fr"});
    AppLanguageManager::apply("en", *prefs);
    EXPECT_EQ(prefs->object(key), QVariant(QVariantList{"en"}));
    prefs.reopen();
    EXPECT_EQ(AppLanguageManager::pendingLanguageCode(*prefs), "en");

    for (const QVariant &bad : {QVariant(QVariantList{}), QVariant(QVariantList{qint64(7)}),
                                QVariant(QVariantList{"en", qint64(7)}), QVariant(QStringLiteral("en"))}) {
        prefs->set(key, bad);
        EXPECT_EQ(AppLanguageManager::pendingLanguageCode(*prefs), std::nullopt) << bad.toString().toStdString();
    }
}

TEST(NetworkReachability, OnlyAKnownLossOfTheRouteOutIsOffline)
{
    using R = QNetworkInformation::Reachability;
    EXPECT_FALSE(NetworkReachability::isOnline(R::Disconnected));
    EXPECT_FALSE(NetworkReachability::isOnline(R::Local));
    EXPECT_TRUE(NetworkReachability::isOnline(R::Site));
    EXPECT_TRUE(NetworkReachability::isOnline(R::Online));
    EXPECT_TRUE(NetworkReachability::isOnline(R::Unknown));

    // Before the backend has answered (or with none at all) the reading is online.
    EXPECT_TRUE(NetworkReachability::isOnline());
    NetworkReachability::start();
    NetworkReachability::start();
}

} // namespace
