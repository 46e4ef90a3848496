// kovra-run: the whole program on the headless back end, driven by a key script, with a trace of
// play, screenshots and a tone log. Exit status 0 when the program ran to its end, 2 for bad
// arguments, 3 when the key script ran out while the program waited for a key or the frame limit
// was reached, 4 when an output (standard output included) could not be written.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Runs program (the main sequence) under the arguments after the program name; messages go to err,
// the closing JSON line to out, "--keys -" reads in. Returns the exit status. A run that SIGINT,
// SIGTERM or SIGHUP stopped returns 128 plus the signal's number.
int RunKovra(const std::vector<std::string>& args, int (*program)(), std::FILE* in, std::FILE* out,
             std::FILE* err);

// The signal that stopped the last run, or 0.
int RunStopSignal();
