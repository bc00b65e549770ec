#pragma once

#include "camera/RowSampling.h"

#include <cstdint>

// The SSSE3 and AVX2 forms of RowSampling's loops, on x86 only; each does
// what the scalar form in RowSampling does, on as many pixels as it says.
// Internal to RowSampling.
#if defined(__x86_64__) || defined(__i386__)
#define ROW_SAMPLING_VECTORS 1

namespace rowsampling {

// Across, two columns at a time in any zoom; returns the columns done.
int32_t pairsSsse3(const int32_t* offsets, const uint64_t* weights, int32_t width, const uint8_t* span, uint8_t* out);
// Across, eight columns at a time from groups of four columns that take
// their pixels from two loads or from one (ColumnTaps' group tables).
void twoLoadsSsse3(const int32_t* offsets, const uint8_t* shuffles, const uint8_t* weights, int32_t blocks,
                   const uint8_t* span, uint8_t* out);
void twoLoadsAvx2(const int32_t* offsets, const uint8_t* shuffles, const uint8_t* weights, int32_t blocks,
                  const uint8_t* span, uint8_t* out);
void oneLoadSsse3(const int32_t* offsets, const uint8_t* shuffles, const uint8_t* weights, int32_t blocks,
                  const uint8_t* span, uint8_t* out);
void oneLoadAvx2(const int32_t* offsets, const uint8_t* shuffles, const uint8_t* weights, int32_t blocks,
                 const uint8_t* span, uint8_t* out);
// Down, for one or two output rows from the same two rows, from pixel
// `from` on; returns the pixels done.
int32_t downSsse3(const uint8_t* top, const uint8_t* bottom, const DownRow* rows, int32_t count,
                  const pixelshader::Gains& gains, int32_t from, int32_t width);
int32_t downAvx2(const uint8_t* top, const uint8_t* bottom, const DownRow* rows, int32_t count,
                 const pixelshader::Gains& gains, int32_t width);

}  // namespace rowsampling

#endif
