// Every desktop game kept as a replay: the back end in use is wrapped by a recorder, and the
// replay is written into the user's replay folder when the run ends, when the window is closed
// (the program then ends through exit) and when the program is stopped by a signal. A folder that
// cannot be written costs one line on standard error; the game plays on.
#pragma once

#include <ctime>
#include <memory>
#include <string>
#include <string_view>

#include "platform/backend.h"

class DesktopRecording {
  public:
    // Starts recording what `inner` gives the program; install Backend() in its place.
    explicit DesktopRecording(Backend& inner);
    // The same for a game that began at `started` (a game stepped back is recorded afresh, and
    // keeps the name and note of when it began).
    DesktopRecording(Backend& inner, const std::tm& started);
    ~DesktopRecording();
    DesktopRecording(const DesktopRecording&) = delete;
    DesktopRecording& operator=(const DesktopRecording&) = delete;

    Backend& Recorder();
    // Writes the replay, once; later calls do nothing.
    void Write();
    // Adds a comment line to the replay here (a continued or a rewound game says so).
    void Comment(std::string_view text);
    // The replay's file once written; empty before, or when it was not written.
    std::string Path() const;

    struct Impl;  // also reached by the exit and signal handlers

  private:
    std::unique_ptr<Impl> impl_;
};

// For a program that keeps no replay (a replay watched): SIGINT, SIGTERM and SIGHUP end it as
// they would by default, rather than as a close of the window. Call before the window opens.
void EndByStopSignals();

// A file that would outgrow the size limit fails to be written (EFBIG), and says so, rather than
// ending the program (SIGXFSZ is ignored).
void FailWritesThatOutgrowTheLimit();
