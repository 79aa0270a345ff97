#include "App/StatusMenu.h"

#include <QKeyEvent>

void StatusMenu::keyPressEvent(QKeyEvent *event)
{
    const QKeySequence pressed(event->keyCombination());
    for (QAction *action : actions()) {
        if (action->isSeparator() || !action->isEnabled() || !action->isVisible())
            continue;
        if (action->shortcut().matches(pressed) == QKeySequence::ExactMatch) {
            // Closed first, as a click on the entry closes it.
            hide();
            action->trigger();
            return;
        }
    }
    QMenu::keyPressEvent(event);
}
