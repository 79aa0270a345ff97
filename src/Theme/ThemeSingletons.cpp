/*
 * Implements the QML singletons' larger methods: scrolling an item into view, and turning a named
 * effect preset into a map QML can read. The effect methods look the preset up through
 * knownPreset, let TulnEffects decide with the current reduce-motion setting, and reduce the
 * answer to the kinds QML is told about, with a plain fallback for the rest.
 */
#include "Theme/ThemeSingletons.h"

#include "Foundation/Logging/TulnLog.h"

#include <algorithm>
#include <cmath>

namespace {

// Rounded, since a bare cast would lose a millisecond whenever the product falls just below a
// whole number.
int milliseconds(double seconds)
{
    return int(std::lround(seconds * 1000));
}

// Returns empty for an unknown name after logging it; the callers turn that into their fallback
// kind.
std::optional<TulnEffects::Effect> knownPreset(const QString &name)
{
    const auto effect = TulnEffects::preset(name);
    if (!effect)
        TulnLog::island().warning(QStringLiteral("Unknown effect preset %1; nothing is drawn").arg(name));
    return effect;
}

// Moves a scrolling view along one axis so that [start, end) of its content
// shows with `margin` to spare where there is room; returns whether it moved.
bool scrollToShow(QQuickItem &view, const char *position, qreal origin, qreal viewSize, qreal contentSize,
                  qreal start, qreal end)
{
    constexpr qreal margin = 12;
    // Content that fits has nowhere to scroll. Returning here also keeps the bounds of the clamp
    // below in order.
    if (contentSize <= viewSize)
        return false;
    const qreal now = view.property(position).toReal();
    qreal wanted = now;
    // In a view of 100 at position 0, an item at 150..180 scrolls to min(138, 92) = 92, just
    // enough to show its end. One at 150..300 is too long to fit, and min(138, 212) = 138 shows
    // its start instead.
    if (start - margin < now)
        wanted = start - margin;
    else if (end + margin > now + viewSize)
        wanted = std::min(start - margin, end + margin - viewSize);
    wanted = std::clamp(wanted, origin, origin + contentSize - viewSize);
    // qFuzzyCompare does not work against zero, a common scroll position, hence the + 1 on both
    // sides.
    if (qFuzzyCompare(wanted + 1, now + 1))
        return false;
    view.setProperty(position, wanted);
    return true;
}

} // namespace

void TLSingleton::bringIntoView(QQuickItem *item) const
{
    if (!item)
        return;
    // Goes from the innermost view outwards and maps the item afresh for each, so an outer view
    // works with the position the inner scrolling left.
    for (QQuickItem *view = item->parentItem(); view; view = view->parentItem()) {
        // Qt keeps this class private, so it is recognised by name and driven through its
        // properties.
        if (!view->inherits("QQuickFlickable"))
            continue;
        auto *content = view->property("contentItem").value<QQuickItem *>();
        if (!content)
            continue;
        const QRectF box = item->mapRectToItem(content, QRectF(0, 0, item->width(), item->height()));
        scrollToShow(*view, "contentY", view->property("originY").toReal(), view->height(),
                     view->property("contentHeight").toReal(), box.top(), box.bottom());
        scrollToShow(*view, "contentX", view->property("originX").toReal(), view->width(),
                     view->property("contentWidth").toReal(), box.left(), box.right());
    }
}

QVariantMap TulnEffectsSingleton::changeEffect(const QString &presetName, bool valueChanged) const
{
    const auto effect = knownPreset(presetName);
    const TulnEffects::Effect played =
        effect ? TulnEffects::valueChangeEffect(*effect, valueChanged, ReduceMotion::isEnabled())
               : TulnEffects::Effect{};
    // Any other kind, like an unknown preset, is reported as "none" with a duration of 0.
    const bool shine = played.kind == TulnEffects::Effect::Kind::shine;
    return {{QStringLiteral("kind"), shine ? QStringLiteral("shine") : QStringLiteral("none")},
            {QStringLiteral("durationMs"), shine ? milliseconds(played.duration) : 0}};
}

QVariantMap TulnEffectsSingleton::transition(const QString &presetName) const
{
    const auto effect = knownPreset(presetName);
    const bool blur = effect && TulnEffects::effectTransition(*effect, ReduceMotion::isEnabled()).kind ==
                                    TulnEffects::Effect::Kind::blurTransition;
    // The duration is the same for both kinds, so a view still fades when the preset is unknown or
    // gives no blur; only the radius drops to 0.
    return {{QStringLiteral("kind"), blur ? QStringLiteral("blur") : QStringLiteral("opacity")},
            {QStringLiteral("durationMs"), milliseconds(TulnEffects::transitionDuration)},
            {QStringLiteral("blurRadius"), blur ? TulnEffects::blurTransitionRadius : 0.0}};
}
