#pragma once

// The planar YCbCr layouts the media library resamples from, named by their
// chroma subsampling (JPEG's, as TurboJPEG decodes them).
enum class PixelFormat { Yuv420, Yuv422, Yuv440, Yuv444, Yuv411 };
