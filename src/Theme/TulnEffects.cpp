/*
 * Finds an effect by its preset name, and swaps a given effect for a quieter one under reduce
 * motion, keeping no state between calls.
 */
#include "Theme/TulnEffects.h"

#include <array>
#include <utility>

namespace TulnEffects {

std::optional<Effect> preset(QStringView name)
{
    static constexpr std::array<std::pair<std::u16string_view, Effect>, 5> presets{{
        {u"toastTransition", toastTransition},
        {u"lyricShine", lyricShine},
        {u"artworkShine", artworkShine},
        {u"todoComplete", todoComplete},
        {u"pomodoroComplete", pomodoroComplete},
    }};
    // The match is exact and case-sensitive, so "LyricShine" runs through the whole table and ends
    // at nullopt.
    for (const auto &[presetName, effect] : presets)
        if (name == QStringView(presetName.data(), qsizetype(presetName.size())))
            return effect;
    return std::nullopt;
}

Effect effectTransition(const Effect &transition, bool reduceMotion)
{
    return reduceMotion ? Effect{Effect::Kind::opacityTransition, 0} : transition;
}

Effect valueChangeEffect(const Effect &effect, bool valueChanged, bool reduceMotion)
{
    // A default Effect has kind none and duration 0.
    if (reduceMotion || !valueChanged)
        return {};
    return effect;
}

} // namespace TulnEffects
