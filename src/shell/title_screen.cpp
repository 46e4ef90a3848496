#include "shell/shell.h"

void ShowTitleScreen() {}

