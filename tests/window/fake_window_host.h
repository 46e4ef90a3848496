// A window host without a window: its clock is a number the test moves, its events are a list of
// what happens at which moment, and it records what the session asks of it. Waits take no real
// time: the clock jumps to the next event or to the wait's end.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/pc/pc_keyboard.h"
#include "platform/window/window_host.h"
#include "platform/window/window_session.h"

class FakeWindowHost : public WindowHost {
  public:
    struct Draw {
        double atMs;
        bool whole;
        bool dimmed;
    };

    // Something that happens at `atMs` (a key, the window hidden...), in order of time.
    void At(double atMs, std::function<void()> what) { events_.emplace(atMs, std::move(what)); }
    // A key press at `atMs`, as a back end hands it over: to the session first, and when the
    // session lets it through, the PC's keystroke into the keyboard.
    void PressAt(double atMs, PcKey key, PcModifiers mods = {}, bool repeat = false);

    void Attach(WindowSession& session) { session_ = &session; }

    double now = 0;
    double wallAtZeroMs = 0;
    double refreshMs = 1000.0 / 60.0;
    double drawCostMs = 0;  // how long drawing a picture takes
    // A system that hands over its events only when the program's sleep ends (the browser's):
    // a wait always lasts until its end, and a key wait sleeps this long at most.
    bool eventsOnlyAfterSleeping = false;
    double keyWaitSliceMs = 1e9;
    bool visible = true;
    std::vector<Draw> draws;
    std::vector<int> tones;
    int toggles = 0;
    int screenshots = 0;
    bool shownPaused = false;
    std::string shownNote;
    int waits = 0;
    KeyBuffer keys;

    bool OpenWindow(std::string&) override { return true; }
    void CloseWindow() override {}
    double NowMs() override { return now; }
    double WallClockMs() override { return wallAtZeroMs + now; }
    double RefreshMs() override { return refreshMs; }
    void PollEvents() override { RunDue(); }
    void WaitForEvents(double untilMs) override;
    double KeyWaitSliceMs() override { return keyWaitSliceMs; }
    bool PictureVisible() override { return visible; }
    bool BeginPicture(bool&) override { return true; }
    bool DrawPicture(const std::vector<PictureRect>&, bool whole, bool dimmed) override {
        now += drawCostMs;
        draws.push_back(Draw{now, whole, dimmed});
        return true;
    }
    KeyBuffer& Keys() override { return keys; }
    void SetTone(int hz) override {
        if (tones.empty() || tones.back() != hz) tones.push_back(hz);
    }
    void ShowState(bool paused, const std::string& note) override {
        shownPaused = paused;
        shownNote = note;
    }
    void ToggleFullscreen() override { ++toggles; }
    void SaveScreenshot(std::string& note) override {
        ++screenshots;
        note = "screenshot saved";
    }

  private:
    static constexpr double kGiveUpMs = 3600e3;
    void RunDue();

    WindowSession* session_ = nullptr;
    std::multimap<double, std::function<void()>> events_;
};
