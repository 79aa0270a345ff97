#pragma once

#include "Models/LyricsTrack.h"
#include "Services/Lyrics/LyricsLookupContext.h"
#include "Services/Lyrics/LyricsRequest.h"

#include <QObject>
#include <QThreadPool>

#include <functional>

struct LyricsLookupLimits {
    int lookupBudgetMs = 45000;   // the whole lookup
    int providerBudgetMs = 20000; // one source within it
    int requestWaitMs = 9000;     // one request
};

// Runs lyric lookups on a pool of their own (they block for seconds on network
// waits and must not hold up the shared pool), one that matters at a time: a new
// lookup cancels the one before, and every lookup is bounded as a whole.
class LyricsLookupRunner : public QObject {
    Q_OBJECT

public:
    using Limits = LyricsLookupLimits;

    explicit LyricsLookupRunner(LyricsEndpoints endpoints = {}, Limits limits = {}, QObject *parent = nullptr);
    ~LyricsLookupRunner() override; // cancels and waits for the workers

    // Cancels the running lookup and starts one for `request`. `done` runs on this
    // object's thread with the result, unless the lookup was cancelled meanwhile.
    void start(const LyricsRequest &request, std::function<void(LyricsTrack)> done);
    void cancel();

private:
    LyricsEndpoints m_endpoints;
    Limits m_limits;
    LyricsCancelFlag m_current;
    QThreadPool m_pool;
};
