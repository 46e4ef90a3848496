// The title's own lines: the credit in the 8x8 font and, in the small font, the notice, the address
// and the closing line. Each keeps its full length; the trailing blanks take part in the centring.
#pragma once

#include <string_view>

constexpr std::string_view kTitleCredit = "(C) 2026 Kovra developers.";
constexpr std::string_view kTitleNotice[3] = {
    "Kovra is free software, released under the MIT  ",
    "licence: you may use, copy, change and share it ",
    "freely, so long as the licence notice goes too. ",
};
constexpr std::string_view kTitleAddress[3] = {
    "Source code and bug reports:   ",
    "the Kovra project repository,  ",
    "its README and issue tracker.  ",
};
constexpr std::string_view kTitleClosing = "Good luck out there, Captain. The Cloud awaits. ";

static_assert(kTitleCredit.size() == 26);
static_assert(kTitleNotice[0].size() == 48 && kTitleNotice[1].size() == 48 &&
              kTitleNotice[2].size() == 48);
static_assert(kTitleAddress[0].size() == 31 && kTitleAddress[1].size() == 31 &&
              kTitleAddress[2].size() == 31);
static_assert(kTitleClosing.size() == 48);
