#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// Named transitions and change effects. Under reduce motion a transition falls back
// to a plain fade and a change effect plays nothing.
namespace TulnEffects {

struct Effect {
    enum class Kind { blurTransition, shine, opacityTransition, none };
    Kind kind = Kind::none;
    double duration = 0; // seconds; shine only

    friend constexpr bool operator==(const Effect &, const Effect &) = default;
};

inline constexpr Effect toastTransition{Effect::Kind::blurTransition, 0};
inline constexpr Effect lyricShine{Effect::Kind::shine, 0.35};
inline constexpr Effect artworkShine{Effect::Kind::shine, 0.4};
inline constexpr Effect todoComplete{Effect::Kind::shine, 0.28};
inline constexpr Effect pomodoroComplete{Effect::Kind::shine, 0.45};

// The preset of that name ("lyricShine", "toastTransition", ...), if there is one.
[[nodiscard]] std::optional<Effect> preset(QStringView name);

// What a view applies for an insertion/removal transition.
[[nodiscard]] Effect effectTransition(const Effect &transition, bool reduceMotion);
// What a view plays when its watched value changes (none when the value is unchanged).
[[nodiscard]] Effect valueChangeEffect(const Effect &effect, bool valueChanged, bool reduceMotion);

// How the effects are drawn. Transitions run as long as the island's standard
// fade; the blur transition starts (or ends) this blurred. The shine is a slanted
// band of white light, this share of the target's width, swept once across it.
inline constexpr double transitionDuration = 0.25;
inline constexpr double blurTransitionRadius = 24;
inline constexpr double shineBandWidth = 0.45;
inline constexpr double shinePeakOpacity = 0.5;
inline constexpr double shineSlantDegrees = 18;

} // namespace TulnEffects
