/*
 * Brings a game back by running the program again from its start on logged keys and clock
 * readings, without sound, delays or pictures shown, then hands it to the player. source_ is the
 * log being fed in; log_ is written afresh in every run, fed or live, and so can become the next
 * source. NewGame or Continue chooses the source, then PlayBroughtBack runs the program. A step
 * back is an exception thrown at a frame boundary: it unwinds the run, and the loop starts another
 * that stops feeding at an earlier frame. Any departure from the log ends in BringingBackFailed.
 */
#include "platform/replay/replay_resume.h"

#include <algorithm>
#include <utility>

#include "platform/frame_event.h"
#include "platform/graphics/graphics.h"
#include "platform/key_script/key_tokens.h"
#include "platform/program_start.h"

// Clock readings are not consulted, since those taken from a replay carry no frame. The result is
// 0 when no key or check belongs to play.
uint32_t RunLog::LastFrame() const {
    uint32_t last = 0;
    for (const Byte& b : bytes) {
        if (b.inPlay) last = std::max(last, b.number);
    }
    for (const PictureCheck& c : checks) {
        if (c.when == PictureCheck::When::Frame) last = std::max(last, c.number);
    }
    return last;
}

namespace {

// The length of the part of a list of entries read up to the end of frame `frame`: what was read
// before play, and in play up to that frame.
template <typename Entry, typename FrameOf>
size_t ReadUpTo(const std::vector<Entry>& entries, uint32_t frame, FrameOf frameOf) {
    // For entries at wait 1, wait 2, frame 3, frame 8 and wait 3, frame 5 gives length 3 and frame
    // 10 gives 4: the wait after play is cut in both cases.
    bool playSeen = false;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].inPlay) {
            playSeen = true;
            if (frameOf(entries[i]) > frame) return i;
        } else if (playSeen) {
            return i;  // after play
        }
    }
    return entries.size();
}

}  // namespace

void RunLog::KeepUpToFrame(uint32_t frame) {
    bytes.resize(ReadUpTo(bytes, frame, [](const Byte& b) { return b.number; }));
    clocks.resize(ReadUpTo(clocks, frame, [](const Clock& c) { return c.frame; }));
    // Without checks, the run that follows is not compared with any picture.
    checks.clear();
    // Entry 0 is frame 1, so the first `frame` entries are those of the frames kept.
    if (frameDelayMs.size() > frame) frameDelayMs.resize(frame);
}

size_t RunLog::HeldBytes() const {
    // Capacity is counted rather than size, because a vector keeps its reserve after it is cleared
    // or cut.
    return bytes.capacity() * sizeof(Byte) + clocks.capacity() * sizeof(Clock) +
           checks.capacity() * sizeof(PictureCheck) + frameDelayMs.capacity() * sizeof(uint32_t);
}

namespace {
constexpr std::string_view kLeftInPlay = "left in play after frame ";
}

std::string LeftInPlayComment(uint32_t frame) {
    return std::string(kLeftInPlay) + std::to_string(frame);
}

uint32_t LeftInPlayFrame(std::string_view text) {
    // The newline ties the match to the start of a line, and rfind takes the last such comment
    // when a game was left more than once. No comment, or a number that does not parse, gives 0.
    const std::string line = "\n# " + std::string(kLeftInPlay);
    const size_t at = text.rfind(line);
    if (at == std::string_view::npos) return 0;
    uint64_t frame = 0;
    const size_t from = at + line.size();
    const size_t end = text.find('\n', from);
    if (!ParseDecimal(text.substr(from, end == std::string_view::npos ? end : end - from),
                      UINT32_MAX, frame)) {
        return 0;
    }
    return static_cast<uint32_t>(frame);
}

bool RunLogFromReplay(const ReplayScript& replay, RunLog& log, std::string& why) {
    log = RunLog{};
    uint32_t waits = 0;
    for (const ScriptKey& k : replay.keys) {
        if (k.kind != ScriptKey::Kind::Key) continue;
        if (k.timed && k.frame == 0) {
            why = "it types keys at the program's start ('" + k.text + "' on line " +
                  std::to_string(k.line) + "), which a recorded game never has";
            return false;
        }
        // A key repeated 3 times outside play takes three wait numbers, while both bytes of an
        // extended key share one, which lets TypeNextWait type them together.
        for (uint32_t copy = 0; copy < k.count; ++copy) {
            const uint32_t number = k.timed ? k.frame : ++waits;
            if (k.extended) log.bytes.push_back({0, k.timed, number});
            log.bytes.push_back({k.code, k.timed, number});
        }
    }
    // The replay does not say where a reading was made, so these are marked as outside play;
    // TimeOfDay logs the true place as the program reads them again.
    for (const TimeOfDayValue& t : replay.clocks) log.clocks.push_back({t, false, 0});
    log.checks = replay.checks;
    return true;
}

ResumingBackend::ResumingBackend(Backend& live) : WrappingBackend(live) {}

void ResumingBackend::NewGame() {
    source_ = RunLog{};
    bringingBack_ = false;
    target_ = 0;
    rewinds_ = 0;
}

void ResumingBackend::Continue(RunLog log, uint32_t frame) {
    source_ = std::move(log);
    // Frame 0 asks for everything the log holds in play.
    target_ = frame != 0 ? frame : source_.LastFrame();
    bringingBack_ = true;
}

void ResumingBackend::PrepareStepBack(uint32_t frame) {
    // The run just unwound becomes the source. log_ is left moved from, so BeginRun must come
    // before the next run.
    source_ = std::move(log_);
    source_.KeepUpToFrame(frame);
    target_ = frame;
    bringingBack_ = true;
    ++rewinds_;
}

// Resets what belongs to one run. The source, the target and bringingBack_ were set beforehand and
// must survive this call.
void ResumingBackend::BeginRun() {
    log_.bytes.clear();
    log_.clocks.clear();
    log_.checks.clear();
    log_.frameDelayMs.clear();
    frameChecks_.clear();
    waitChecks_.clear();
    for (const PictureCheck& c : source_.checks) {
        (c.when == PictureCheck::When::Frame ? frameChecks_ : waitChecks_).push_back(c);
    }
    nextFrameCheck_ = nextWaitCheck_ = 0;
    nextByte_ = nextClock_ = 0;
    typed_.clear();
    typedAt_ = 0;
    waits_ = 0;
    secondByteNext_ = false;
    frame_ = 0;
    stepAsked_ = false;
    stepsAsked_ = 0;
    handOverFrame_ = 0;
}

void ResumingBackend::RequestStepBack() {
    if (!InPlay() || bringingBack_) {
        return;
    }
    // Only noted here: the throw waits for the frame's end, when the log holds the whole frame.
    // Requests made before then add up to several steps.
    stepAsked_ = true;
    ++stepsAsked_;
}

uint32_t ResumingBackend::StepBackTarget(uint32_t now, uint32_t steps) const {
    uint32_t f = std::min<uint32_t>(now, static_cast<uint32_t>(log_.frameDelayMs.size()));
    f = std::max<uint32_t>(f, now > 0 ? 1 : 0);
    for (uint32_t s = 0; s < steps && f > 1; ++s) {
        uint32_t frames = 0, ms = 0;
        // A step must cover both kStepFrames frames and kStepMs of time. If those were 10 and
        // 1000, frames of 50 ms each would take 20 to satisfy both, so one step from frame 100
        // would lead to 80. The floor makes a frame with little or no delay count for some time
        // too.
        while (f > 1 && (frames < kStepFrames || ms < kStepMs)) {
            const uint32_t delay = f <= log_.frameDelayMs.size() ? log_.frameDelayMs[f - 1] : 0;
            ms += std::max(delay, kFrameFloorMs);
            ++frames;
            --f;
        }
    }
    return std::max<uint32_t>(f, 1);
}

void ResumingBackend::Fail(const std::string& why) {
    // Switched to live before the throw, so that calls made while the program unwinds, such as
    // turning a tone off, reach the inner back end.
    bringingBack_ = false;
    source_ = RunLog{};
    throw BringingBackFailed(why);
}

void ResumingBackend::HandOver(bool inPlay, uint32_t endedFrame) {
    // Readings left over mean the run took another course, even if no picture check showed it.
    if (nextClock_ < source_.clocks.size()) {
        Fail("the game brought back read the clock fewer times than it did when it was played");
    }
    bringingBack_ = false;
    handOverFrame_ = inPlay ? endedFrame : 0;
    source_ = RunLog{};
    typed_.clear();
    typedAt_ = 0;
    // Keys pressed while the game was being brought back belong to the game left behind.
    while (inner_.KeyAvailable()) {
        inner_.DiscardKeystroke();
    }
    if (inPlay) {
        // The inner back end saw no frame events while the game was brought back; it needs play's
        // beginning before the frame start that OnFrameEvent passes on next.
        inner_.OnFrameEvent(FrameEvent::PlayBegins, 0);
    }
    if (onHandOver) {
        onHandOver();
    }
    // The hook may have asked for a step back, which is possible now that bringingBack_ is off. It
    // is served at once, before the new frame is played.
    if (stepAsked_ && inPlay) {
        stepAsked_ = false;
        throw StepBack{StepBackTarget(endedFrame, stepsAsked_)};
    }
}

void ResumingBackend::CheckPicture(PictureCheck::When when, uint32_t number) {
    const bool frame = when == PictureCheck::When::Frame;
    std::vector<PictureCheck>& checks = frame ? frameChecks_ : waitChecks_;
    size_t& next = frame ? nextFrameCheck_ : nextWaitCheck_;
    // With checks for 10 and 20, number 15 skips the first and returns, leaving 20 for its own
    // frame. The fingerprint is computed only when the numbers match.
    while (next < checks.size() && checks[next].number < number) {
        ++next;  // a moment that passed unseen
    }
    if (next == checks.size() || checks[next].number != number) {
        return;
    }
    if (checks[next++].fingerprint != ScreenFingerprint()) {
        Fail(frame ? "the game brought back parts from its replay in frame " +
                         std::to_string(number) + " of play: the picture is not the recorded one"
                   : "the game brought back parts from its replay at keystroke " +
                         std::to_string(number) +
                         " outside play: the picture is not the recorded one");
    }
}

void ResumingBackend::TypeFrame(uint32_t frame) {
    while (nextByte_ < source_.bytes.size() && source_.bytes[nextByte_].inPlay &&
           source_.bytes[nextByte_].number <= frame) {
        typed_.push_back(source_.bytes[nextByte_++].value);
    }
}

bool ResumingBackend::TypeNextWait() {
    if (nextByte_ == source_.bytes.size() || source_.bytes[nextByte_].inPlay) {
        return false;
    }
    const uint32_t wait = source_.bytes[nextByte_].number;
    while (nextByte_ < source_.bytes.size() && !source_.bytes[nextByte_].inPlay &&
           source_.bytes[nextByte_].number == wait) {
        typed_.push_back(source_.bytes[nextByte_++].value);
    }
    return true;
}

// Needs a byte waiting. Emptying the queue once it is used up keeps it from growing through a long
// game.
uint8_t ResumingBackend::Take() {
    const uint8_t b = typed_[typedAt_++];
    if (typedAt_ == typed_.size()) {
        typed_.clear();
        typedAt_ = 0;
    }
    return b;
}

void ResumingBackend::CloseScreen() {
    if (!keepScreenOpen) inner_.CloseScreen();
}

bool ResumingBackend::KeyAvailable() {
    // Outside play a recorded key is typed only when ReadKeyByte asks for it, so this does not
    // announce it beforehand.
    return bringingBack_ ? typedAt_ < typed_.size() : inner_.KeyAvailable();
}

uint8_t ResumingBackend::ReadKeyByte() {
    const bool inPlay = InPlay();
    const bool first = !secondByteNext_;
    if (first && !inPlay) {
        // Counted in live play as well, so that the numbers in log_ run on across the hand-over.
        ++waits_;
    }
    uint8_t b = 0;
    if (bringingBack_) {
        if (first && !inPlay) {
            CheckPicture(PictureCheck::When::Wait, waits_);
            if (typedAt_ == typed_.size() && !TypeNextWait()) {
                // The game played so far stops at this screen: the player goes on from here.
                HandOver(false, 0);
            }
        }
    }
    // Tested again because HandOver may just have switched to live play, and then this same read
    // must wait for the player's key.
    if (bringingBack_) {
        if (typedAt_ == typed_.size()) {
            Fail("the program reads a key in frame " + std::to_string(CurrentFrame()) +
                 " of play that the game brought back does not have");
        }
        b = Take();
    } else {
        b = inner_.ReadKeyByte();
    }
    secondByteNext_ = first && b == 0;
    // Logged whether fed or live, so the log always reaches back to the program's start and a
    // later step back can use it.
    log_.bytes.push_back({b, inPlay, inPlay ? CurrentFrame() : waits_});
    return b;
}

void ResumingBackend::DiscardKeystroke() {
    if (!bringingBack_) {
        inner_.DiscardKeystroke();
        return;
    }
    // A 0 takes its scan code with it, which would otherwise be read as a key of its own. Nothing
    // is logged, as the program did not read the key.
    if (typedAt_ < typed_.size() && Take() == 0 && typedAt_ < typed_.size()) {
        Take();
    }
}

void ResumingBackend::ToneOn(int hz) {
    if (!bringingBack_) inner_.ToneOn(hz);
}

void ResumingBackend::ToneOff() {
    if (!bringingBack_) inner_.ToneOff();
}

void ResumingBackend::DelayMs(int ms) {
    // Delays are counted even when they are skipped, so that StepBackTarget can measure frames
    // that were brought back. The size test makes sure that the last entry is the current frame's.
    if (InPlay() && frame_ > 0 && ms > 0 && log_.frameDelayMs.size() == frame_) {
        log_.frameDelayMs.back() += static_cast<uint32_t>(ms);
    }
    if (!bringingBack_) inner_.DelayMs(ms);
}

TimeOfDayValue ResumingBackend::TimeOfDay() {
    TimeOfDayValue t{};
    if (bringingBack_) {
        if (nextClock_ == source_.clocks.size()) {
            Fail("the game brought back reads the clock more often than it did when it was played");
        }
        t = source_.clocks[nextClock_++].value;
    } else {
        t = inner_.TimeOfDay();
    }
    const bool inPlay = InPlay();
    log_.clocks.push_back({t, inPlay, inPlay ? CurrentFrame() : 0});
    return t;
}

void ResumingBackend::OnPictureToShow() {
    if (!bringingBack_) inner_.OnPictureToShow();
}

void ResumingBackend::OnFrameEvent(FrameEvent event, uint32_t frame) {
    switch (event) {
        case FrameEvent::PlayBegins:
            frame_ = 0;
            break;
        case FrameEvent::FrameStarts:
            frame_ = frame;
            log_.frameDelayMs.push_back(0);
            if (bringingBack_) {
                // With target 40, frames 1 to 40 are fed. The start of frame 41 hands over with 40
                // as the last frame ended, then falls through so that the inner back end gets that
                // start.
                if (frame > target_) {
                    HandOver(true, frame - 1);
                } else {
                    TypeFrame(frame);
                    return;
                }
            }
            break;
        case FrameEvent::FrameEnds:
            if (bringingBack_) {
                CheckPicture(PictureCheck::When::Frame, frame);
                return;
            }
            break;
        case FrameEvent::PlayEnds:
            break;
    }
    if (bringingBack_) {
        return;
    }
    inner_.OnFrameEvent(event, frame);
    // Thrown after the inner back end has seen the frame end, so its events stay paired.
    if (event == FrameEvent::FrameEnds && stepAsked_) {
        stepAsked_ = false;
        throw StepBack{StepBackTarget(frame, stepsAsked_)};
    }
}

int PlayBroughtBack(ResumingBackend& resumer, const std::function<int()>& run) {
    for (;;) {
        // Every run, the first included, needs the platform as at program start, or the same keys
        // could lead to another game. Exceptions other than StepBack pass to the caller.
        ResetPlatformToProgramStart();
        resumer.BeginRun();
        try {
            return run();
        } catch (const StepBack& back) {
            resumer.PrepareStepBack(back.frame);
        }
    }
}
