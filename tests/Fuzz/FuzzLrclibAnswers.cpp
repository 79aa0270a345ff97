#include "Fuzz/FuzzTarget.h"
#include "Services/Lyrics/LRCLIBClient.h"

// Answers of the open lyric database: a search answer and an exact fetch's answer.
CORVANE_FUZZ_TARGET(lrclib_answers)
{
    const QList<LyricsService::LRCLIBItem> items = LyricsService::decodeLRCLIBSearch(data);
    (void)LyricsService::pickBest(items, 200, QStringLiteral("Artist"), QStringLiteral("Title"));
    (void)LyricsService::decodeLRCLIBGet(data);
}
