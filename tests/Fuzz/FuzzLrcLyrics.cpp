#include "Fuzz/FuzzTarget.h"
#include "Services/Lyrics/LRCParser.h"

// LRC files and lyric-service answers: timed lines, word tags, and the untimed fallback.
CORVANE_FUZZ_TARGET(lrc_lyrics)
{
    const QString text = QString::fromUtf8(data);
    const QList<LyricLine> lines = LRCParser::parse(text);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i].time < lines[i - 1].time)
            abort(); // the parser promises ascending times
    }
    (void)LRCParser::parsePlain(text, 3.0);
}
