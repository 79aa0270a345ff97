#include "Fuzz/FuzzTarget.h"
#include "Services/Lyrics/QQMusicLyricsClient.h"

// Search and lyric answers of the other streaming service (HTML references, Base64 lyric fields).
CORVANE_FUZZ_TARGET(qqmusic_answers)
{
    const QList<LyricsService::QQSongCandidate> songs = LyricsService::decodeQQMusicSearch(data);
    (void)LyricsService::pickBestQQMusicSong(songs, QStringLiteral("Title"), QStringLiteral("Artist"),
                                             QStringLiteral("Album"), 200);
    (void)LyricsService::decodeQQMusicLyric(data);
}
