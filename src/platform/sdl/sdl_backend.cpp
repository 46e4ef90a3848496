// The desktop back end: window, keyboard and speaker through SDL.
#include <SDL.h>
