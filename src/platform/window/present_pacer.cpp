#include "platform/window/present_pacer.h"

void PresentPacer::SetVisible(bool visible) {
    if (visible && !visible_) {
        redrawAll_ = true;  // what the window kept while hidden is not to be trusted
    }
    visible_ = visible;
}

void PresentPacer::Looked(uint32_t version, bool shown, double nowMs) {
    lookedVersion_ = version;
    if (shown) {
        redrawAll_ = false;
        lastShownMs_ = nowMs;
        ++shown_;
    }
}
