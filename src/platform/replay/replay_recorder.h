// The recorder: a back end that wraps the one in use, hands the program everything of it
// unchanged, and keeps what makes the run repeatable: each clock reading in order, each keystroke
// the program read (in its frame of play, or in its place among the key waits outside play) and,
// now and then, a fingerprint of the picture. It only appends to memory while the program runs;
// the text is written out by its owner when the run ends.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/backend.h"
#include "platform/replay/wrapping_backend.h"

// Text that only grows, kept in blocks that never move, so that a signal handler can write out
// what was complete when the signal came (Pieces is safe to call from one).
class GrowingText {
  public:
    static constexpr size_t kBlock = 64 * 1024;
    static constexpr size_t kMaxBlocks = 1024;  // 64 MiB; a run's replay is far smaller

    GrowingText() = default;
    ~GrowingText();
    GrowingText(const GrowingText&) = delete;
    GrowingText& operator=(const GrowingText&) = delete;

    // False (and nothing appended) when the text would outgrow its limit or memory runs out.
    bool Append(std::string_view s);
    size_t Size() const { return size_.load(std::memory_order_acquire); }
    std::string Copy() const;
    // Calls piece(data, length) for the text in order; returns false when a call does.
    template <typename F>
    bool Pieces(F piece) const {
        return PiecesFrom(0, piece);
    }
    // The same for the text from byte `from` on: what was added since the text had that size.
    template <typename F>
    bool PiecesFrom(size_t from, F piece) const {
        const size_t size = Size();
        for (size_t at = from; at < size;) {
            const size_t offset = at % kBlock;
            const size_t n = size - at < kBlock - offset ? size - at : kBlock - offset;
            if (!piece(blocks_[at / kBlock] + offset, n)) {
                return false;
            }
            at += n;
        }
        return true;
    }

  private:
    char* blocks_[kMaxBlocks] = {};
    std::atomic<size_t> size_{0};
};

class RecordingBackend : public WrappingBackend {
  public:
    // Pictures are fingerprinted at the end of every kCheckEvery-th frame of play, at its last
    // frame, and whenever a keystroke is read outside play.
    static constexpr uint32_t kCheckEvery = 10;

    // `about` is a comment line (without "# ") written under the header: where and when.
    RecordingBackend(Backend& inner, std::string_view version, std::string_view about);

    // The replay so far, with its last line. With `closingKey`, when play has ended and the
    // program has not read a keystroke since (the score screen waits), the given token stands
    // for that keystroke, marked as not pressed yet, so that the replay runs to the program's end.
    std::string Text(std::string_view closingKey = {}) const;
    // The text kept so far, for a signal handler (without the last line: see TrailerText).
    const GrowingText& Kept() const { return text_; }
    static std::string_view TrailerText();

    bool ScreenOpened() const { return screenOpened_; }
    bool PlayEnded() const { return playEnded_; }
    uint32_t Frames() const { return frames_; }
    bool Cut() const { return cut_; }  // the text reached its limit; later events are not kept

    // Adds a comment line ("# " and the text) to the replay at this point.
    void Comment(std::string_view text);

    // Called when play ends, after its last frame's events are kept.
    std::function<void()> onPlayEnds;
    // Called in play at each wait (the frame's delay, a look at the keyboard): where the program
    // can be stopped from outside.
    std::function<void()> onWaitInPlay;
    // What the end of play would add to the replay were it to end with the frame under way: the
    // picture as it stands, as that frame's check, and the note of play's end. For a program
    // stopped in the last frame of its play, after the game had ended but before play's end was
    // marked.
    std::string PlayEndingNow() const;

    // What the program gets is the inner back end's; these keep what they hand over. A keystroke
    // the keyboard flush throws away unread is not part of the run.
    bool OpenScreen(std::string& reason) override;
    uint8_t ReadKeyByte() override;
    bool KeyAvailable() override;
    void DiscardKeystroke() override;
    void DelayMs(int ms) override;
    TimeOfDayValue TimeOfDay() override;
    void OnFrameEvent(FrameEvent event, uint32_t frame) override;

  private:
    void Line(const std::string& line);
    void Check(bool frame, uint32_t number);

    GrowingText text_;
    bool screenOpened_ = false;
    bool playEnded_ = false;
    bool readAfterPlay_ = false;
    bool cut_ = false;
    bool scanNext_ = false;      // the next byte read is an extended key's scan code,
    uint8_t heldScan_ = 0;       // taken from the inner back end with its 0
    uint32_t frames_ = 0;
    uint32_t lastChecked_ = 0;
    uint32_t readOutsidePlay_ = 0;
};
