#include "Services/Policies/TulnHaptics.h"

namespace TulnHaptics {

namespace {
class SilentPerformer final : public Performer {
public:
    void perform(Feedback) override {}
};
} // namespace

Performer &defaultPerformer()
{
    static SilentPerformer silent;
    return silent;
}

QList<Feedback> feedbacks(const QString &mode, Moment moment)
{
    if (mode == QLatin1String("single"))
        return {{moment, PerformanceTime::byDefault}};
    if (mode == QLatin1String("continuous"))
        return {{Moment::alignment, PerformanceTime::byDefault}, {Moment::levelChange, PerformanceTime::drawCompleted}};
    return {};
}

void perform(const QString &mode, Moment moment, Performer &performer)
{
    for (Feedback feedback : feedbacks(mode, moment))
        performer.perform(feedback);
}

} // namespace TulnHaptics
