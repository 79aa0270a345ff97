#include "Fuzz/FuzzTarget.h"
#include "Platform/SoftwareUpdate/Appcast.h"

// The software update feed.
CORVANE_FUZZ_TARGET(appcast)
{
    const Appcast::ReadResult read = Appcast::read(data);
    for (const Appcast::Release &release : read.releases) {
        if (!Appcast::isVersion(release.version))
            abort(); // releases are ordered by their versions: only comparable ones may come out
    }
    if (const std::optional<Appcast::Release> newest = Appcast::newest(read.releases))
        (void)Appcast::compareVersions(newest->version, QStringLiteral("2026.1.0"));
}
