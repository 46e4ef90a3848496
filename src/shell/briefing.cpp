#include "shell/shell.h"

void ShowBriefing() {}

