#include "play/play.h"

void RunPlayLoop() {}
