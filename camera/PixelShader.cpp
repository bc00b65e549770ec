#include "camera/PixelShader.h"

namespace pixelshader {

namespace {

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
    case Colour::Diagonal:
        colourLoop<Colour::Diagonal>(in, out, width, shader);
        break;
    case Colour::Full:
        colourLoop<Colour::Full>(in, out, width, shader);
        break;
    }
}

}  // namespace pixelshader
