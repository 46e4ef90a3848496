#include "shell/shell.h"

void ShowScoreScreen() {}

void ShowSuccessMessage() {}

void ShowFailureMessage() {}

