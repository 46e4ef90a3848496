/*
 * Writes down a run as replay text while passing the inner back end's keys, clock readings and
 * events on to the program. Each event becomes one line, appended through Line to a GrowingText,
 * so the order of calls is the order of the replay. Frame events decide when the picture is
 * checked in play, and key reads do so outside it. Once a line does not fit, nothing more is
 * recorded, though the program runs on.
 */
#include "platform/replay/replay_recorder.h"

#include <new>

#include "platform/frame_event.h"
#include "platform/graphics/graphics.h"
#include "platform/replay/replay_format.h"

GrowingText::~GrowingText() {
    for (char* b : blocks_) {
        delete[] b;
    }
}

bool GrowingText::Append(std::string_view s) {
    size_t size = Size();
    // Subtracting from the limit, which the size never exceeds, cannot overflow as a sum could.
    if (s.size() > kBlock * kMaxBlocks - size) {
        return false;
    }
    // Every block the text needs exists before any of it is counted.
    for (size_t b = size / kBlock; b <= (size + s.size()) / kBlock && b < kMaxBlocks; ++b) {
        if (blocks_[b] == nullptr) {
            blocks_[b] = new (std::nothrow) char[kBlock];
            if (blocks_[b] == nullptr) {
                return false;
            }
        }
    }
    for (const char c : s) {
        blocks_[size / kBlock][size % kBlock] = c;
        ++size;
    }
    // Published last: a reader that sees the new size also sees the bytes below it.
    size_.store(size, std::memory_order_release);
    return true;
}

std::string GrowingText::Copy() const {
    std::string s;
    s.reserve(Size());
    Pieces([&](const char* p, size_t n) {
        s.append(p, n);
        return true;
    });
    return s;
}

RecordingBackend::RecordingBackend(Backend& inner, std::string_view version,
                                   std::string_view about)
    : WrappingBackend(inner) {
    Line(ReplayHeaderLine(version));
    if (!about.empty()) {
        Line("# " + std::string(about));
    }
}

std::string_view RecordingBackend::TrailerText() {
    static const std::string trailer = std::string(kReplayEndLine) + "\n";
    return trailer;
}

std::string RecordingBackend::Text(std::string_view closingKey) const {
    std::string s = text_.Copy();
    // The closing key is added to this copy alone; the text kept goes on without it, so a real
    // keystroke can still follow.
    if (!closingKey.empty() && playEnded_ && !readAfterPlay_) {
        s += std::string(closingKey) +
             "  # the key that leaves the last screen: not pressed yet when this was saved\n";
    }
    s += TrailerText();
    return s;
}

void RecordingBackend::Comment(std::string_view text) {
    Line("# " + std::string(text));
}

void RecordingBackend::Line(const std::string& line) {
    // After one lost line the rest are dropped too, as a shorter one that still fitted would leave
    // a gap in the replay.
    if (cut_) {
        return;
    }
    if (!text_.Append(line + "\n")) {
        cut_ = true;
        text_.Append("# the recording stops here: it grew too long\n");
    }
}

void RecordingBackend::Check(bool frame, uint32_t number) {
    PictureCheck c;
    c.when = frame ? PictureCheck::When::Frame : PictureCheck::When::Wait;
    c.number = number;
    c.fingerprint = ScreenFingerprint();
    Line(CheckToken(c));
}

bool RecordingBackend::OpenScreen(std::string& reason) {
    const bool ok = inner_.OpenScreen(reason);
    screenOpened_ = screenOpened_ || ok;
    return ok;
}

uint8_t RecordingBackend::ReadKeyByte() {
    // The key's line was written when its 0 was read, so the scan code is handed over without
    // another.
    if (scanNext_) {
        scanNext_ = false;
        return heldScan_;
    }
    const bool inPlay = InPlay();
    if (!inPlay) {
        // The picture the program shows while it waits for this keystroke.
        Check(false, ++readOutsidePlay_);
    }
    const uint8_t b = inner_.ReadKeyByte();
    std::string prefix;
    if (inPlay) {
        prefix.append("@").append(std::to_string(CurrentFrame())).append(":");
    }
    if (playEnded_ && !inPlay) {
        readAfterPlay_ = true;
    }
    if (b == 0) {
        // The scan code stands with its 0 in the keyboard's buffer: taken now, so that the key is
        // kept by its name even when the program reads only the 0 (the last screen does).
        heldScan_ = inner_.ReadKeyByte();
        scanNext_ = true;
        Line(prefix + KeyToken(heldScan_, true));
    } else {
        Line(prefix + KeyToken(b, false));
    }
    return b;
}

bool RecordingBackend::KeyAvailable() {
    if (onWaitInPlay && InPlay()) {
        onWaitInPlay();
    }
    return scanNext_ || inner_.KeyAvailable();
}

void RecordingBackend::DelayMs(int ms) {
    if (onWaitInPlay && InPlay()) {
        onWaitInPlay();
    }
    inner_.DelayMs(ms);
}

namespace {

std::string PlayEndedLine(uint32_t frames) {
    return "# play ended after frame " + std::to_string(frames);
}

}  // namespace

// Only builds the text and appends nothing, so play can still go on or end in the usual way
// afterwards.
std::string RecordingBackend::PlayEndingNow() const {
    if (cut_) {
        return {};
    }
    PictureCheck c;
    c.when = PictureCheck::When::Frame;
    c.number = CurrentFrame();
    c.fingerprint = ScreenFingerprint();
    return CheckToken(c) + "\n" + PlayEndedLine(CurrentFrame()) + "\n";
}

void RecordingBackend::DiscardKeystroke() {
    // A scan code whose 0 the program already read goes alone.
    if (scanNext_) {
        scanNext_ = false;
        return;
    }
    inner_.DiscardKeystroke();
}

TimeOfDayValue RecordingBackend::TimeOfDay() {
    const TimeOfDayValue t = inner_.TimeOfDay();
    Line(ClockToken(t));
    return t;
}

void RecordingBackend::OnFrameEvent(FrameEvent event, uint32_t frame) {
    inner_.OnFrameEvent(event, frame);
    switch (event) {
        case FrameEvent::FrameEnds:
            frames_ = frame;
            // Play that ends after frame 47 is checked at 10, 20, 30, 40 and, when it ends, at 47;
            // ending after frame 50 adds no second check.
            if (frame % kCheckEvery == 0) {
                Check(true, frame);
                lastChecked_ = frame;
            }
            break;
        case FrameEvent::PlayEnds:
            if (frames_ > 0 && lastChecked_ != frames_) {
                Check(true, frames_);
            }
            Line(PlayEndedLine(frames_));
            // Set before the hook runs, so that a Text call made from it can already add the
            // closing key.
            playEnded_ = true;
            if (onPlayEnds) {
                onPlayEnds();
            }
            break;
        default:
            break;
    }
}
