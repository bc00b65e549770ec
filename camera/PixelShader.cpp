#include "camera/PixelShader.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#define HAVE_SSSE3_PATH 1
#endif

namespace pixelshader {

namespace {

void gainLoop(const uint8_t* in, uint8_t* out, int32_t from, int32_t width, const Gains& gains)
{
    for (int32_t i = 4 * from; i < 4 * width; ++i)
        out[i] = gained(in[i] * 64, gains[std::size_t(i & 3)]);
}

#if HAVE_SSSE3_PATH
__attribute__((target("ssse3"))) void gainSsse3(const uint8_t* in, uint8_t* out, int32_t width, const Gains& gains)
{
    const __m128i gain = _mm_setr_epi16(gains[0], gains[1], gains[2], gains[3], gains[0], gains[1], gains[2], gains[3]);
    const __m128i zero = _mm_setzero_si128();
    int32_t x = 0;
    for (; x + 4 <= width; x += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * x));
        const __m128i low = _mm_mulhrs_epi16(_mm_slli_epi16(_mm_unpacklo_epi8(pixels, zero), 6), gain);
        const __m128i high = _mm_mulhrs_epi16(_mm_slli_epi16(_mm_unpackhi_epi8(pixels, zero), 6), gain);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x), _mm_packus_epi16(low, high));
    }
    gainLoop(in, out, x, width, gains);
}
#endif

template <Colour kKind>
PIXEL_LOOP void colourLoop(const uint8_t* in, uint8_t* out, int32_t width, const Shader& shader)
{
    for (int32_t x = 0; x < width; ++x)
        shader.store<kKind>(load(in + 4 * x), out + 4 * x);
}

}  // namespace

void applyColour(const uint8_t* in, uint8_t* out, int32_t width, const ColorMatrix& colour)
{
    const Shader shader(colour, 1);
    switch (kindOf(colour)) {
    case Colour::Identity:
        if (in != out)
            std::memcpy(out, in, std::size_t(width) * 4);
        break;
    case Colour::Diagonal: {
        const Gains gains = gainsOf(colour);
#if HAVE_SSSE3_PATH
        if (hasSsse3()) {
            gainSsse3(in, out, width, gains);
            break;
        }
#endif
        gainLoop(in, out, 0, width, gains);
        break;
    }
    case Colour::Full:
        colourLoop<Colour::Full>(in, out, width, shader);
        break;
    }
}

int16_t fixedGain(float gain)
{
    const float scaled = gain * float(kUnitGain);
    if (!(scaled > 0))
        return 0;
    return int16_t(std::min(scaled, 32767.0f) + 0.5f);
}

Gains gainsOf(const ColorMatrix& diagonal)
{
    return {fixedGain(diagonal.m[0][0]), fixedGain(diagonal.m[1][1]), fixedGain(diagonal.m[2][2]), kUnitGain};
}

bool hasSsse3()
{
#if HAVE_SSSE3_PATH
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
#else
    return false;
#endif
}

}  // namespace pixelshader
