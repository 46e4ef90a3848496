#include "shell/shell.h"

void CalibrateSpeed() {}

void Stopwatch(bool /*stop*/) {}
