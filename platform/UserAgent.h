#pragma once

namespace platform {

// How the app names itself to the servers it asks: the usage policies of
// tile and geocoding services want a name and a way to reach its makers.
inline constexpr const char* kUserAgent = "fieldcompass/1.0 (+https://github.com/fieldcompass/fieldcompass)";

}  // namespace platform
