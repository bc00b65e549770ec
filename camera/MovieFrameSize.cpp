/*
 * Cuts each divided side to an integer, then to even: 1536 / 1.67 = 919.8 becomes 919, then 918.
 */
#include "camera/MovieFrameSize.h"

#include <algorithm>

namespace {

int32_t evenSide(double pixels) { return std::max(2, int32_t(pixels) / 2 * 2); }

}  // namespace

MovieFrameSize MovieFrameSize::forPreview(int32_t width, int32_t height, std::string_view machine)
{
    const double divisor = machine.starts_with("iPad3") ? 1.67 : 1;
    return {evenSide(width / divisor), evenSide(height / divisor)};
}
