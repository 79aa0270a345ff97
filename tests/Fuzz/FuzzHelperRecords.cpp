#include "Fuzz/FuzzTarget.h"
#include "Services/Music/TrackInfo.h"

// One record line of the now-playing helper.
CORVANE_FUZZ_TARGET(helper_records)
{
    const std::optional<TrackInfo> record = TrackInfo::decode(data);
    if (!record)
        return;
    // Records are also written by us (the fallback path hands them on encoded):
    // what was read must survive its own encoding.
    const std::optional<TrackInfo> again = TrackInfo::decode(record->encode());
    if (!again || !(*again == *record))
        abort();
}
