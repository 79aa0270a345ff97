#pragma once

#include "Models/LyricsTrack.h"
#include "Services/Lyrics/LyricsLookupContext.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>
#include <utility>

namespace LyricsService {

using QueryItems = QList<std::pair<QString, QString>>;

inline constexpr char kProductUserAgent[] = "Corvane/1.0 (macOS; lyrics)";
inline constexpr char kBrowserUserAgent[] = "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 "
                                            "(KHTML, like Gecko) Chrome/120.0.0.0 Safari/537.36";

// base + path with the items in order, every name and value percent-encoded
// (also "+", "&", "=" and "/", which servers would otherwise read as syntax).
[[nodiscard]] QUrl makeURL(const QUrl &base, const QString &path, const QueryItems &items);

// One GET, waited for on the calling thread: the body of a 2xx answer, or nothing
// on any failure, on a time-out, when the lookup is cancelled or out of time, or
// when the answer is larger than the context allows. The request is aborted as
// soon as the wait ends. With a referer the request carries the browser user
// agent and the referer; without, the product's user agent.
[[nodiscard]] std::optional<QByteArray> syncGET(const LyricsLookupContext &context, const QUrl &url,
                                                const std::optional<QString> &referer = std::nullopt);

// A lyric text as a track: LRC lines (synced) or, failing that, plain lines 3 s
// apart (not synced); nothing for a blank text or one that yields no line.
[[nodiscard]] std::optional<LyricsTrack> trackFromRaw(const QString &text, const QString &source);

} // namespace LyricsService
