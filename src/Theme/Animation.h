#pragma once

#include <cmath>
#include <numbers>

// A view animation described by value, so that presets can be compared and handed
// to QML. Springs are given as response (period of the undamped spring, seconds) and
// damping fraction (1 = critically damped), with blend duration 0.
struct Animation {
    enum class Kind { spring, easeOut, easeInOut, linear };
    Kind kind = Kind::spring;
    double response = 0;        // spring response, or curve duration
    double dampingFraction = 1; // springs only

    static constexpr Animation spring(double response, double dampingFraction)
    {
        return {Kind::spring, response, dampingFraction};
    }
    static constexpr Animation easeOut(double duration) { return {Kind::easeOut, duration, 1}; }
    static constexpr Animation easeInOut(double duration) { return {Kind::easeInOut, duration, 1}; }

    // Mass-1 spring constants for animation engines that take stiffness and damping.
    [[nodiscard]] double stiffness() const
    {
        const double w = 2 * std::numbers::pi / response;
        return w * w;
    }
    [[nodiscard]] double damping() const { return 4 * std::numbers::pi * dampingFraction / response; }

    friend constexpr bool operator==(const Animation &, const Animation &) = default;
};
