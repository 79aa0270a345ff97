#include "Services/Lyrics/LyricsProviderRegistry.h"

#include "Foundation/Text/UnicodeText.h"
#include "Services/Lyrics/LyricsProviders.h"

#include <algorithm>

namespace LyricsProviderRegistry {

namespace {

int effectivePriority(const LyricsProvider &provider, const LyricsRequest &request)
{
    const QString id = provider.id();
    if (request.isQQMusicSource() && id == QLatin1String("qqmusic"))
        return -10;
    if (request.isNetEaseSource() && id == QLatin1String("netease"))
        return -10;
    if ((request.isQQMusicSource() || request.isNetEaseSource()) && id == QLatin1String("lrclib"))
        return 50;
    return provider.priority();
}

} // namespace

const QList<std::shared_ptr<const LyricsProvider>> &providers()
{
    static const QList<std::shared_ptr<const LyricsProvider>> list{
        std::make_shared<MusicAppLyricsProvider>(), std::make_shared<QQMusicLyricsProvider>(),
        std::make_shared<NetEaseLyricsProvider>(), std::make_shared<LRCLIBLyricsProvider>()};
    return list;
}

QList<std::shared_ptr<const LyricsProvider>> ordered(const LyricsRequest &request)
{
    QList<std::shared_ptr<const LyricsProvider>> list = providers();
    std::stable_sort(list.begin(), list.end(), [&request](const auto &a, const auto &b) {
        const int pa = effectivePriority(*a, request);
        const int pb = effectivePriority(*b, request);
        if (pa != pb)
            return pa < pb;
        return a->id() < b->id();
    });
    return list;
}

LyricsTrack fetch(const LyricsRequest &request, const LyricsLookupContext &context)
{
    if (UnicodeText::trimmed(request.title).isEmpty())
        return LyricsTrack::empty();
    for (const auto &provider : ordered(request)) {
        if (context.shouldStop())
            break;
        if (!provider->canHandle(request))
            continue;
        // Each source gets its share of the lookup's time, so one slow service
        // cannot use up the time of those after it.
        LyricsLookupContext own = context;
        if (context.providerBudgetMs >= 0) {
            const QDeadlineTimer budget(context.providerBudgetMs);
            if (context.deadline.isForever() || budget.deadline() < context.deadline.deadline())
                own.deadline = budget;
        }
        std::optional<LyricsTrack> track = provider->fetch(request, own);
        if (track && !track->lines.isEmpty())
            return *track;
    }
    return LyricsTrack::empty();
}

} // namespace LyricsProviderRegistry
