/*
 * Drives the platform's random, keyboard, clock and speaker calls through a headless backend and
 * checks their results exactly. Each test first creates its own ScopedHeadless, then feeds keys or
 * a start time to its backend, makes the calls, and reads back bytes, times or tone records. Time
 * moves only through delays, so clock readings, seeds and tone lengths are repeatable. Keys must
 * be typed before they are read, because reading an empty queue throws.
 */
#include "platform/services.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "support/test_support.h"

TEST(Random, UnitDrawsStayInTheHalfOpenIntervalAndSpreadEvenly) {
    ScopedHeadless h;
    SeedRandomFromClock();
    int buckets[10] = {};
    for (int i = 0; i < 100000; ++i) {
        const double u = RandomUnit();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
        // A draw of 0.37 counts in bucket 3. The assertions above must come first: a draw of 1.0
        // would index past the tenth bucket.
        ++buckets[static_cast<int>(u * 10)];
    }
    for (int b : buckets) {
        // An even spread puts 10000 draws in each bucket with a standard deviation of about 95, so
        // 500 leaves room for chance.
        EXPECT_NEAR(b, 10000, 500);
    }
}

TEST(Random, BelowCoversEveryValueAndNothingElse) {
    ScopedHeadless h;
    SeedRandomFromClock();
    std::map<int, int> seen;
    for (int i = 0; i < 15000; ++i) {
        ++seen[RandomBelow(15)];
    }
    // Fifteen distinct integers with lowest 0 and highest 14 can only be 0 to 14 without a gap.
    ASSERT_EQ(seen.size(), 15u);
    EXPECT_EQ(seen.begin()->first, 0);
    EXPECT_EQ(seen.rbegin()->first, 14);
    EXPECT_EQ(RandomBelow(0), 0);
}

TEST(Random, TheSameClockGivesTheSameDraws) {
    ScopedHeadless h;
    SeedRandomFromClock();
    const double a = RandomUnit();
    SeedRandomFromClock();
    EXPECT_EQ(RandomUnit(), a);
    // The clock has to move before reseeding, or the same draw would come again.
    h.backend.DelayMs(10);
    SeedRandomFromClock();
    EXPECT_NE(RandomUnit(), a);
}

TEST(Keyboard, ExtendedKeysArriveAsZeroThenScanCodeAndFlushDiscardsAll) {
    ScopedHeadless h;
    h.backend.TypeExtended(75);
    h.backend.TypeKey('q');
    ASSERT_TRUE(KeyAvailable());
    EXPECT_EQ(ReadKeyByte(), 0);
    EXPECT_EQ(ReadKeyByte(), 75);
    EXPECT_EQ(ReadKeyByte(), 'q');
    EXPECT_FALSE(KeyAvailable());
    h.backend.TypeKey('a');
    h.backend.TypeExtended(80);
    FlushKeyboard();
    EXPECT_FALSE(KeyAvailable());
    EXPECT_THROW(ReadKeyByte(), KeysExhausted);
}

TEST(Clock, VirtualTimeAdvancesOnlyByDelaysAndWrapsAtMidnight) {
    ScopedHeadless h;
    h.backend.SetStartTime((23 * 3600 + 59 * 60 + 59) * 1000LL + 950);
    TimeOfDayValue t = TimeOfDay();
    EXPECT_EQ(t.hour, 23);
    EXPECT_EQ(t.hundredths, 95);
    DelayMs(100);
    // 23:59:59.950 plus 100 ms passes midnight by 50 ms, which reads as 5 hundredths.
    t = TimeOfDay();
    EXPECT_EQ(t.hour, 0);
    EXPECT_EQ(t.minute, 0);
    EXPECT_EQ(t.second, 0);
    EXPECT_EQ(t.hundredths, 5);
    DelayMs(0);
    DelayMs(-5);
    EXPECT_EQ(h.backend.ElapsedMs(), 100);
}

TEST(Speaker, TonesAreLoggedWithStartAndLengthAndLowRequestsIgnored) {
    ScopedHeadless h;
    DelayMs(7);
    ToneOn(440);
    DelayMs(40);
    ToneOff();
    ToneOn(18);
    DelayMs(5);
    ToneOff();
    ASSERT_EQ(h.backend.Tones().size(), 1u);
    EXPECT_EQ(h.backend.Tones()[0].atMs, 7);
    EXPECT_EQ(h.backend.Tones()[0].hz, 440);
    EXPECT_EQ(h.backend.Tones()[0].ms, 40);
}

TEST(Keyboard, FlushDiscardsWholeKeystrokesAndMarksThemAsDiscarded) {
    ScopedHeadless h;
    int reads = 0;
    int discards = 0;
    // Runs once per keystroke, not per byte: Up counts as a read as soon as its 0 is taken.
    h.backend.onKeystrokeRead = [&] { ++(h.backend.DiscardingKeys() ? discards : reads); };
    h.backend.TypeKey('x');
    h.backend.TypeExtended(72);
    h.backend.TypeExtended(80);
    EXPECT_EQ(ReadKeyByte(), 'x');
    EXPECT_EQ(ReadKeyByte(), 0);  // the program takes the 0 of Up and leaves its scan code
    FlushKeyboard();
    EXPECT_FALSE(KeyAvailable());
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(discards, 1);  // Down; the rest of Up is no keystroke of its own
    // A key typed after the flush is read whole, not as a stray scan code.
    h.backend.TypeKey('q');
    EXPECT_EQ(ReadKeyByte(), 'q');
    EXPECT_EQ(reads, 3);
}

TEST(Speaker, ASoundingToneIsOneToneUntilItStopsOrChangesPitch) {
    ScopedHeadless h;
    std::vector<ToneRecord> streamed;
    h.backend.onTone = [&](const ToneRecord& t) { streamed.push_back(t); };
    ToneOn(440);
    DelayMs(10);
    ToneOn(440);  // asked again: keeps sounding
    DelayMs(30);
    ToneOn(880);  // a new pitch ends the first tone
    DelayMs(40);
    ToneOff();
    ToneOff();
    ToneOn(440);
    DelayMs(5);
    // Ends the open tone at 85 ms, giving the third record its 5 ms length.
    h.backend.FinishTone();  // still sounding when the run ends
    ASSERT_EQ(streamed.size(), 3u);
    EXPECT_EQ(streamed[0].hz, 440);
    EXPECT_EQ(streamed[0].ms, 40);
    EXPECT_EQ(streamed[1].atMs, 40);
    EXPECT_EQ(streamed[1].hz, 880);
    EXPECT_EQ(streamed[1].ms, 40);
    EXPECT_EQ(streamed[2].atMs, 80);
    EXPECT_EQ(streamed[2].ms, 5);
    EXPECT_EQ(h.backend.ToneCount(), 3u);
    EXPECT_EQ(h.backend.Tones().size(), 3u);
}
