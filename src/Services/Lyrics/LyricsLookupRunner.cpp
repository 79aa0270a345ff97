#include "Services/Lyrics/LyricsLookupRunner.h"

#include "Services/Lyrics/LyricsProviderRegistry.h"

#include <QPointer>

LyricsLookupRunner::LyricsLookupRunner(LyricsEndpoints endpoints, Limits limits, QObject *parent)
    : QObject(parent), m_endpoints(std::move(endpoints)), m_limits(limits)
{
    // A cancelled lookup winds down within a few milliseconds; two threads let the
    // next one start meanwhile.
    m_pool.setMaxThreadCount(2);
    m_pool.setObjectName(QStringLiteral("lyrics-lookup"));
}

LyricsLookupRunner::~LyricsLookupRunner()
{
    cancel();
    m_pool.waitForDone();
}

void LyricsLookupRunner::cancel()
{
    if (m_current)
        m_current->store(true);
    m_current.reset();
}

void LyricsLookupRunner::start(const LyricsRequest &request, std::function<void(LyricsTrack)> done)
{
    cancel();
    LyricsLookupContext context;
    context.endpoints = m_endpoints;
    context.deadline = QDeadlineTimer(m_limits.lookupBudgetMs);
    context.providerBudgetMs = m_limits.providerBudgetMs;
    context.requestWaitMs = m_limits.requestWaitMs;
    m_current = context.cancelled;

    QPointer<LyricsLookupRunner> self(this);
    m_pool.start([self, request, context, done = std::move(done)]() mutable {
        LyricsTrack track = LyricsProviderRegistry::fetch(request, context);
        if (context.cancelled->load())
            return;
        QMetaObject::invokeMethod(
            self.data(),
            [self, flag = context.cancelled, track = std::move(track), done = std::move(done)]() mutable {
                if (self && !flag->load())
                    done(std::move(track));
            },
            Qt::QueuedConnection);
    });
}
