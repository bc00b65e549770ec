/*
 * Exposes a microphone opener through an unmangled C symbol, which returns the address of a
 * backend object with static storage.
 */
#include "platform/AudioBackend.h"
#include "platform/audio/PulseAudioSource.h"

namespace {

std::unique_ptr<platform::AudioSource> openMicrophone(const std::string& application, std::string& error)
{
    return platform::PulseAudioSource::open(application, error);
}

const platform::AudioBackend backend{openMicrophone};

}  // namespace

extern "C" const void* fieldcompass_audio_backend() { return &backend; }
