#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

namespace Pelagrin {

using VoiceId = std::uint64_t;

struct VoiceSettings {
    float Gain = 1;
    float Pitch = 1;
    bool Loop = false;

    bool operator==(const VoiceSettings&) const = default;
};

/// Where sound goes. It only obeys: what plays, and for how long, is decided on the engine's clock.
class IAudioOutput {
public:
    virtual ~IAudioOutput() = default;

    virtual void Start(VoiceId voice, const std::filesystem::path& file, VoiceSettings settings) = 0;
    virtual void Adjust(VoiceId voice, VoiceSettings settings) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetPaused(bool paused) = 0;
};

/// The default sound device, or silence when there is none. Returns at once: the device is opened, and samples are
/// read, on a thread of its own.
std::unique_ptr<IAudioOutput> OpenAudioDevice();

}
