#pragma once

#include <string>

// The recording time text "HH:MM:SS" for `seconds` (not negative) recorded:
// the running second counted from 1, so 0 s reads 00:00:01 and 59.5 s reads
// 00:01:00 (a full minute carries into the minutes rather than reading
// 00:00:60).
std::string recordingTimeText(double seconds);
