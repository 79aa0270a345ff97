#include "Theme/TulnEffects.h"

namespace TulnEffects {

Effect effectTransition(const Effect &transition, bool reduceMotion)
{
    return reduceMotion ? Effect{Effect::Kind::opacityTransition, 0} : transition;
}

Effect valueChangeEffect(const Effect &effect, bool valueChanged, bool reduceMotion)
{
    if (reduceMotion || !valueChanged)
        return {};
    return effect;
}

} // namespace TulnEffects
