#pragma once

#include <QList>
#include <QString>

// Trackpad feedback for island actions in the user's haptic mode ("off", "single",
// "continuous"). Linux desktops have no haptic hardware, so the default performer
// feels nothing; the choice of patterns is kept so a device can be added behind it.
namespace TulnHaptics {

enum class Moment { generic, alignment, levelChange };
enum class PerformanceTime { byDefault, drawCompleted };

struct Feedback {
    Moment pattern;
    PerformanceTime time;
    bool operator==(const Feedback &) const = default;
};

// Plays one feedback pattern.
class Performer {
public:
    virtual ~Performer() = default;
    virtual void perform(Feedback feedback) = 0;
};

// The performer of this machine: one that does nothing.
Performer &defaultPerformer();

// What a mode plays: "single" the moment's pattern once; "continuous" alignment,
// then level change when drawing completes, whatever the moment; anything else nothing.
[[nodiscard]] QList<Feedback> feedbacks(const QString &mode, Moment moment);

// Called on the GUI thread. With "off" (or an unknown mode) the performer is not touched.
void perform(const QString &mode, Moment moment = Moment::generic, Performer &performer = defaultPerformer());

} // namespace TulnHaptics
