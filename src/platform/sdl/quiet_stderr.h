// Keeps the chatter of system libraries (the sound server's, the display's) off stderr while SDL
// probes for a device, so that a failure gives the program's own single line.
#pragma once

class QuietStderr {
  public:
    QuietStderr();
    ~QuietStderr();
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_ = -1;
};
