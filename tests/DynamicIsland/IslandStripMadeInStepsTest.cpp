#include "IslandCardHost.h"

#include "Models/EnumTable.h"

#include <algorithm>
#include <vector>

namespace {

// The open island made a step at a time, the events of each turn run between
// the steps.
class IslandStripMadeInSteps : public IslandMadeInSteps {
protected:
    // The strip's places (one per module, each holding its card's loader).
    int places()
    {
        QQuickItem *row = item(QStringLiteral("islandModuleCards"));
        if (!row)
            return 0;
        const QList<QQuickItem *> children = row->childItems();
        return int(std::count_if(children.cbegin(), children.cend(),
                                 [](const QQuickItem *child) { return !child->inherits("QQuickRepeater"); }));
    }
};

// The strip's places come all at once, whatever turns the making of the rest
// of the open island takes: at no step does the strip hold some places without
// the others (the cards after a missing one would stand in its room, and jump
// when it comes).
TEST_F(IslandStripMadeInSteps, ThePlacesComeAllAtOnce)
{
    const QSet<IslandModuleID> modules{IslandModuleID::calendarWeather, IslandModuleID::pomodoro,
                                       IslandModuleID::quickNote, IslandModuleID::fileStaging, IslandModuleID::aiChat};
    host(modules, &engine);
    app.performIslandEvent(IslandExpandEvent::clickToggle());
    finishMorph();
    std::vector<int> seen;
    int steps = 0;
    const auto whole = [&] { return places() == modules.size() && incubation.incubatingObjectCount() == 0; };
    for (; steps < 20000 && !whole(); ++steps) {
        incubation.step();
        QCoreApplication::processEvents();
        const int now = places();
        if (seen.empty() || seen.back() != now)
            seen.push_back(now);
    }
    ASSERT_TRUE(whole()) << "the open island was not made in " << steps << " steps";
    EXPECT_GT(steps, 10) << "made in steps";
    EXPECT_EQ(seen, std::vector<int>({0, int(modules.size())})) << "places held at each step, as they changed";
}

// A card still being made (on a busy machine for seconds at the first opening)
// holds its place with what is coming: the card's name on its face, not an empty
// face.
TEST_F(IslandStripMadeInSteps, APlaceWaitingForItsCardShowsTheCardsName)
{
    host({IslandModuleID::shortcuts, IslandModuleID::todos}, &engine);
    app.performIslandEvent(IslandExpandEvent::clickToggle());
    finishMorph();
    for (int steps = 0; steps < 20000 && places() < 2; ++steps) {
        incubation.step();
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(places(), 2);
    QStringList waiting;
    for (QQuickItem *place : item(QStringLiteral("islandModuleCards"))->childItems()) {
        if (place->inherits("QQuickRepeater") || place->property("landed").toBool())
            continue;
        const QQuickItem *title = findItem(place, QStringLiteral("moduleCardLandingTitle"));
        waiting << (title ? title->property("text").toString() : QStringLiteral("<empty face>"));
    }
    EXPECT_EQ(waiting, QStringList({QStringLiteral("快捷指令"), QStringLiteral("待办事项")}));
}

} // namespace
