/*
 * Gives the program its real time source: the current time in UTC, and work run once after a delay
 * by a Qt timer.
 */
#include "Services/Runtime/Clock.h"

#include <QTimer>

namespace {

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }

    std::shared_ptr<ScheduledWork> schedule(std::chrono::milliseconds delay, QObject *context,
                                            std::function<void()> work) override
    {
        auto item = std::make_shared<ScheduledWork>(std::move(work));
        // The lambda shares ownership of the item, so the work stays alive if the caller drops the
        // returned pointer. If the context is destroyed first, the timer never calls it.
        QTimer::singleShot(delay, Qt::PreciseTimer, context, [item] { item->run(); });
        return item;
    }
};

} // namespace

Clock &Clock::system()
{
    static SystemClock clock;
    return clock;
}
