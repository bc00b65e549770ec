#pragma once

#include <string>

// The texts of C's printf number formats in the "C" locale, whatever locale
// the process runs in (the UI toolkit switches it to the user's).
class PrintfFormat {
public:
    PrintfFormat() = delete;

    // "%.*f": precision digits after a '.', rounded as printf rounds the
    // exact binary value; "nan", "inf" and their signs as printf writes them.
    static std::string fixed(double value, int precision);
};
