/*
 * Makes a window fade from transparent to opaque over 200 ms, or makes it fully opaque at once
 * when fading is off; the animation deletes itself when it stops.
 */
#include "gui/common/fade_in.h"

#include <QPropertyAnimation>
#include <QWidget>

namespace pexaro::gui {

void FadeIn(QWidget* dialog, bool enabled) {
    if (!enabled) {
        dialog->setWindowOpacity(1.0);
        return;
    }
    auto* animation = new QPropertyAnimation(dialog, "windowOpacity", dialog);
    animation->setDuration(200);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace pexaro::gui
