// Which stroked fonts RegisterBGIfont has made available, and a seam for the tests.
#pragma once

#include <cstdint>

namespace fonts {

// True when text in the font number is drawn in that font: the bitmap font 0 always, a stroked
// font once it has been registered.
bool IsRegistered(int16_t font);

// Makes the n-th call of RegisterBGIfont from now on (1 = the next one) fail with a negative
// result and leave its font unregistered; n = 0 makes none fail.
void FailNthRegistration(int n);

// Forgets every registration and the failure seam, as at program start.
void ForgetRegistrations();

}  // namespace fonts
