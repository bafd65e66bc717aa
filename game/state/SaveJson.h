#pragma once
#include <string>

#include "game/state/Save.h"

// The record as one JSON object on one line, members in declared order. A record without language
// text has "lang":null; a light intensity that is not a finite number (only a damaged file can hold
// one) is written as null too, since JSON has no such numbers. Text that is not valid UTF-8 shows
// U+FFFD in place of each bad byte.
std::string SaveToJson(const Save& save);
