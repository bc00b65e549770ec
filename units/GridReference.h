#pragma once

#include <string>

// A position as the grids of maps and of search-and-rescue give it, to the
// metre, on GeographicLib's UTM/UPS and MGRS (with Norway's and Svalbard's
// zones, and UPS beyond 84°N and 80°S):
//   UTM  "38S 444141 3684706"  zone and latitude band, easting, northing
//        "Z 2106113 1398202"   UPS: the polar letter, easting, northing
//   MGRS "38S MB 44140 84706"  grid zone, 100 km square, easting, northing
//        "Z BA 06113 98202"    (digits truncated, as MGRS reads)
// Empty for a latitude beyond ±90 or a coordinate that is not a number.
std::string utmText(double latitude, double longitude);
std::string mgrsText(double latitude, double longitude);
