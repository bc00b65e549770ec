#pragma once

#include "platform/AudioSource.h"

#include <memory>
#include <string>

namespace platform {

// The entry of a microphone plugin (platform/Plugins.h).
struct AudioBackend {
    static constexpr const char* kEntryPoint = "fieldcompass_audio_backend";

    // The default microphone, for `application`; none, and why in `error`,
    // when no sound server or no microphone answers.
    std::unique_ptr<AudioSource> (*open)(const std::string& application, std::string& error);
};

}  // namespace platform
