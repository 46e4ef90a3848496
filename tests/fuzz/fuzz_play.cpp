#include "fuzz_play.h"

#include <algorithm>

#include "support/checked_game.h"

namespace {

// Idle frames after the last key, before Q, for what the keys set going to play out.
constexpr uint32_t kIdleFrames = 100;
constexpr uint32_t kFramesAPause = 8;  // a long game's pause byte counts this many frames

// The input as keystrokes, each with the frames of play that pass before the next one.
class KeyStream {
  public:
    KeyStream(const uint8_t* data, size_t size)
        : data_(data), size_(size), long_(size > 0 && data[0] == kLongGame) {
        next_ = long_ ? 1 : 0;
    }
    bool Long() const { return long_; }
    bool AtEnd() const { return next_ >= size_; }
    // The next keystroke, if it is an ordinary key (for a wait outside play, which takes no
    // extended key): typed, with its pause passed over.
    void TypeOrdinary(HeadlessBackend& b) {
        if (next_ < size_ && data_[next_] != 0) {
            b.TypeKey(data_[next_++]);
            if (long_ && next_ < size_) ++next_;
        }
    }
    // At a frame start of play: the next keystroke once the pause before it is over.
    void AtFrame(HeadlessBackend& b) {
        if (pause_ > 0) {
            --pause_;
            return;
        }
        if (next_ >= size_) return;
        const uint8_t byte = data_[next_++];
        if (byte != 0) {
            b.TypeKey(byte);
        } else if (next_ < size_) {
            b.TypeExtended(data_[next_++]);
        }
        if (long_ && next_ < size_) pause_ = data_[next_++] * kFramesAPause;
    }
    // The frames of play the whole input takes at most.
    uint32_t Frames() const {
        if (!long_) return static_cast<uint32_t>(size_);
        uint64_t frames = 0;
        for (size_t i = 1; i < size_;) {
            i += data_[i] == 0 ? 2 : 1;
            frames += 1 + (i < size_ ? data_[i++] * kFramesAPause : 0);
        }
        return static_cast<uint32_t>(std::min<uint64_t>(frames, kLongestGame));
    }

  private:
    const uint8_t* data_;
    size_t size_;
    bool long_;
    size_t next_ = 0;
    uint32_t pause_ = 0;
};

}  // namespace

std::string PlayKeyBytes(const uint8_t* data, size_t size, uint32_t* frames) {
    KeyStream keys(data, size);
    CheckedGameOptions o;
    o.maxFrames = keys.Frames() + kIdleFrames;
    o.screenEvery = 25;  // and every frame after a warp
    o.atFrameStart = [&](HeadlessBackend& b, uint32_t) { keys.AtFrame(b); };
    // The title and the score screen take any key; the briefing question gets one from the input
    // when there is one left, so that the briefing's pages are reached too.
    o.atKeyWait = [&](HeadlessBackend& b) { keys.TypeOrdinary(b); };
    const CheckedGameResult r = RunCheckedGame(o);
    if (frames != nullptr) *frames = r.frames;
    return r.finished ? "" : r.fault.empty() ? "the game did not finish" : r.fault;
}
