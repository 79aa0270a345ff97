#pragma once

#include "Models/LyricsTrack.h"
#include "Services/Lyrics/LyricsLookupContext.h"
#include "Services/Lyrics/LyricsRequest.h"

#include <QString>

#include <optional>

// One source of lyrics. Lookups run on worker threads, possibly several at once,
// so providers hold no mutable state. A provider never reports errors: no track
// means "nothing here".
class LyricsProvider {
public:
    virtual ~LyricsProvider() = default;
    [[nodiscard]] virtual QString id() const = 0;   // also the tie-breaker of the order
    [[nodiscard]] virtual int priority() const = 0; // lower is asked first
    [[nodiscard]] virtual bool canHandle(const LyricsRequest &request) const = 0;
    [[nodiscard]] virtual std::optional<LyricsTrack> fetch(const LyricsRequest &request,
                                                           const LyricsLookupContext &context) const = 0;
};
