#pragma once

#include "Services/Lyrics/LyricsProvider.h"

#include <QList>

#include <memory>

// Which lyric sources a lookup asks, in which order, and the lookup itself: the
// first track with at least one line wins. A QQ Music or NetEase player is served
// by its own service first and by the open database last.
namespace LyricsProviderRegistry {

// Built once, thread-safely, on first use: music.app, qqmusic, netease, lrclib.
[[nodiscard]] const QList<std::shared_ptr<const LyricsProvider>> &providers();

// All providers in the order a lookup asks them (also those that cannot handle it).
[[nodiscard]] QList<std::shared_ptr<const LyricsProvider>> ordered(const LyricsRequest &request);

// Blocks while providers run one after another; LyricsTrack::empty() when none has
// lines, the title is blank, or the lookup is cancelled or out of time.
[[nodiscard]] LyricsTrack fetch(const LyricsRequest &request, const LyricsLookupContext &context);

} // namespace LyricsProviderRegistry
