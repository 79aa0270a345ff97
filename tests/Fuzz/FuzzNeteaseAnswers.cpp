/*
 * Feeds raw bytes to both answer decoders and passes what they return on to song picking and track
 * building, looking for crashes rather than wrong answers.
 */
#include "Fuzz/FuzzTarget.h"
#include "Services/Lyrics/NetEaseLyricsClient.h"

// Search and lyric answers of the streaming service.
CORVANE_FUZZ_TARGET(netease_answers)
{
    const QList<LyricsService::NetEaseSongCandidate> songs = LyricsService::decodeNetEaseSearch(data);
    (void)LyricsService::pickBestNetEaseSong(songs, QStringLiteral("Title"), QStringLiteral("Artist"),
                                             QStringLiteral("Album"), 200);
    if (const auto answer = LyricsService::decodeNetEaseLyricAnswer(data))
        (void)LyricsService::netEaseLyricTrack(*answer);
}
