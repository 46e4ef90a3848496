// The replay's text: a key script that the headless runner plays as it is. Its first line names
// the program that recorded it, its tokens are the keystrokes the program read (plain at the waits
// outside play, "@N:" in frame N of play), the clock readings it made ("clock:HH:MM:SS.CC", in
// order) and fingerprints of the picture ("check:frame:N:HEX" at the end of frame N,
// "check:wait:K:HEX" when the K-th keystroke outside play is read); its last line closes it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/key_script/key_tokens.h"

// The program's version, as the replay's first line names it.
std::string_view ProgramVersion();

// "# replay of kovra VERSION": the first line of every replay (without its newline).
std::string ReplayHeaderLine(std::string_view version);
// The version a replay's first line names; false when the line is not a replay's first line.
bool ReadReplayHeader(std::string_view text, std::string& version);
// The last line of a replay, without its newline: a replay cut short lacks it.
extern const char kReplayEndLine[];
// True when the text's last line is kReplayEndLine.
bool HasReplayEnd(std::string_view text);

// A fingerprint of the 640x350 picture's colour indices (64 bits: FNV-1a, eight pixels a step,
// in four interleaved lanes).
uint64_t PictureFingerprint(const uint8_t* pixels);
// The fingerprint of the screen as it stands, computed once for each of its versions: the
// recorder and a game being brought back check the same picture at the same moment.
uint64_t ScreenFingerprint();
