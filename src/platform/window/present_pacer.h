// When a window shows the next picture, for both window back ends: at most one picture a display
// refresh, a changed picture at the first look after a refresh has passed since the last one,
// never a picture identical to the one shown, and nothing while the window cannot be seen.
// Times are milliseconds of a steady clock. Nothing here knows about SDL or the browser.
#pragma once

#include <cstdint>
#include <limits>

class PresentPacer {
  public:
    static constexpr double kNever = std::numeric_limits<double>::infinity();

    void SetRefreshMs(double ms) { refreshMs_ = ms > 0 ? ms : 1000.0 / 60.0; }
    double RefreshMs() const { return refreshMs_; }

    // The window lost what it showed (exposed, resized, its surface made anew, full screen
    // toggled, the colours changed): the next picture is drawn whole.
    void RedrawAll() { redrawAll_ = true; }
    bool RedrawAllAsked() const { return redrawAll_; }

    // Whether the window can be seen at all; while it cannot, nothing is due, and it is drawn
    // whole when it can again.
    void SetVisible(bool visible);
    bool Visible() const { return visible_; }

    // Whether a look at the picture may find something to show: the framebuffer's version moved
    // since the last look, or a whole redraw is asked for.
    bool Pending(uint32_t version) const {
        return visible_ && (redrawAll_ || version != lookedVersion_);
    }
    // When the next look is due: kNever when nothing is pending, else a refresh after the last
    // picture shown (which may already have passed).
    double DueMs(uint32_t version) const {
        return Pending(version) ? lastShownMs_ + refreshMs_ : kNever;
    }
    bool Due(double nowMs, uint32_t version) const { return nowMs >= DueMs(version); }
    // The first moment at which a picture may be shown, pending or not.
    double NextSlotMs() const { return lastShownMs_ + refreshMs_; }

    // After a look at the framebuffer at `version`: whether a picture went to the window.
    void Looked(uint32_t version, bool shown, double nowMs);

    uint64_t Shown() const { return shown_; }

  private:
    double refreshMs_ = 1000.0 / 60.0;
    double lastShownMs_ = -kNever;
    uint32_t lookedVersion_ = 0;
    bool redrawAll_ = true;
    bool visible_ = true;
    uint64_t shown_ = 0;
};
