#pragma once

#include <QtGlobal>

#include <optional>

// How long the user has not touched keyboard or pointer, anywhere in the session.
// Only the duration is known; no input event of any application is ever read.
class IdleTimeSource {
public:
    virtual ~IdleTimeSource() = default;
    // None when the session cannot tell.
    [[nodiscard]] virtual std::optional<qint64> millisecondsSinceInput() = 0;
};
