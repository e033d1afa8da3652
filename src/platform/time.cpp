/*
 * Sets the time scale and tells the listener about real changes.
 */
#include "platform/time.h"

#include "platform/log.h"

namespace bb {

void Time::setTimeScale(float s) {
    // The negated test also refuses NaN.
    if (!(s >= 0)) {
        logf("time scale {} refused: it must be 0 or more", s);
        return;
    }
    if (s == timeScale_) return;
    timeScale_ = s;
    if (onTimeScaleChanged) onTimeScaleChanged(s);
}

}  // namespace bb
