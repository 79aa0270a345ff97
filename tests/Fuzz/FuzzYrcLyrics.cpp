#include "Fuzz/FuzzTarget.h"
#include "Services/Lyrics/YRCParser.h"

// Word-timed lyrics of the streaming service: JSON lines, tagged lines and the JSON array shape, mixed.
CORVANE_FUZZ_TARGET(yrc_lyrics)
{
    (void)YRCParser::parse(QString::fromUtf8(data));
}
