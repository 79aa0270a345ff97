#pragma once

#include <QString>

#include <optional>

// Which players the user lets the island read. Players without a setting of
// their own are always allowed.
struct MusicSourceAccess {
    bool appleMusic = true;
    bool spotify = true;
    bool qqMusic = true;
    bool netEase = true;

    static MusicSourceAccess defaultAccess() { return {}; }

    [[nodiscard]] bool allows(const std::optional<QString> &bundleID, const QString &transport) const;

    bool operator==(const MusicSourceAccess &) const = default;
};
