#include "Theme/ThemeSingletons.h"

#include "Foundation/Logging/TulnLog.h"

#include <cmath>

namespace {

int milliseconds(double seconds)
{
    return int(std::lround(seconds * 1000));
}

std::optional<TulnEffects::Effect> knownPreset(const QString &name)
{
    const auto effect = TulnEffects::preset(name);
    if (!effect)
        TulnLog::island().warning(QStringLiteral("Unknown effect preset %1; nothing is drawn").arg(name));
    return effect;
}

} // namespace

QVariantMap TulnEffectsSingleton::changeEffect(const QString &presetName, bool valueChanged) const
{
    const auto effect = knownPreset(presetName);
    const TulnEffects::Effect played =
        effect ? TulnEffects::valueChangeEffect(*effect, valueChanged, ReduceMotion::isEnabled())
               : TulnEffects::Effect{};
    const bool shine = played.kind == TulnEffects::Effect::Kind::shine;
    return {{QStringLiteral("kind"), shine ? QStringLiteral("shine") : QStringLiteral("none")},
            {QStringLiteral("durationMs"), shine ? milliseconds(played.duration) : 0}};
}

QVariantMap TulnEffectsSingleton::transition(const QString &presetName) const
{
    const auto effect = knownPreset(presetName);
    const bool blur = effect && TulnEffects::effectTransition(*effect, ReduceMotion::isEnabled()).kind ==
                                    TulnEffects::Effect::Kind::blurTransition;
    return {{QStringLiteral("kind"), blur ? QStringLiteral("blur") : QStringLiteral("opacity")},
            {QStringLiteral("durationMs"), milliseconds(TulnEffects::transitionDuration)},
            {QStringLiteral("blurRadius"), blur ? TulnEffects::blurTransitionRadius : 0.0}};
}
