#include "Foundation/Runtime/Clock.h"

#include <QTimer>

#include <ctime>

namespace {

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }

    qint64 monotonicMs() const override
    {
        // CLOCK_BOOTTIME, unlike CLOCK_MONOTONIC, includes time spent suspended,
        // so a deadline set before a suspend is still met at the right moment.
        timespec ts{};
        clock_gettime(CLOCK_BOOTTIME, &ts);
        return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
    }

    std::shared_ptr<ScheduledWork> schedule(std::chrono::milliseconds delay, QObject *context,
                                            std::function<void()> work) override
    {
        auto item = std::make_shared<ScheduledWork>(std::move(work));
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
