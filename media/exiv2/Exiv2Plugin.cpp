/*
 * Exposes the exiv2tags functions under the entry name that ExifBackend declares.
 */
#include "media/ExifBackend.h"
#include "media/exiv2/Exiv2Tags.h"

namespace {

const ExifBackend backend{exiv2tags::write, exiv2tags::copyTags};

}  // namespace

extern "C" const void* fieldcompass_media_exiv2() { return &backend; }
