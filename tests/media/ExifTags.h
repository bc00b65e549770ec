#pragma once

#include <exiv2/exiv2.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace mediatest {

// The EXIF tags of a JPEG as exiv2 reads them back: key to text, the user
// comment as its text alone.
inline std::map<std::string, std::string> exifTags(const std::vector<uint8_t>& jpeg)
{
    auto image = Exiv2::ImageFactory::open(jpeg.data(), long(jpeg.size()));
    image->readMetadata();
    std::map<std::string, std::string> tags;
    for (const Exiv2::Exifdatum& entry : image->exifData())
        tags[entry.key()] = entry.key() == "Exif.Photo.UserComment"
                                ? static_cast<const Exiv2::CommentValue&>(entry.value()).comment()
                                : entry.toString();
    return tags;
}

}  // namespace mediatest
