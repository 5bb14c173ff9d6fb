#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_output.h"
#include "engine/scene/component.h"

namespace Pelagrin {

/// Plays one clip at a time, while it is running. It counts real time on the engine's clock and never asks the
/// device, so the game behaves the same with sound and without.
class AudioSource : public Component {
public:
    /// These two count from the next play.
    AudioClip Clip;
    AudioMixerGroup Group = AudioMixerGroup::Master;
    bool PlayWhenEnabled = false;

    /// From the start, also when it is playing.
    void Play() { PlayDelayed(0); }
    void PlayDelayed(float seconds);
    void Stop();
    /// Also while it waits for its delay.
    bool IsPlaying() const { return _playback.has_value(); }
    /// Seconds into the clip.
    float Time() const { return _playback ? _playback->Time : 0; }

    float Volume() const { return _volume; }
    void SetVolume(float volume);
    float Pitch() const { return _pitch; }
    void SetPitch(float pitch);
    bool IsLooping() const { return _loop; }
    void SetLoop(bool loop);
    bool IsMuted() const { return _mute; }
    void SetMute(bool mute);

    FIELDS(Clip, Group, PlayWhenEnabled, _volume, _pitch, _loop, _mute);

private:
    struct Playback {
        AudioClip Clip;
        AudioMixerGroup Group;
        float Delay;
        std::int64_t FirstFrame;
        float Time = 0;
        /// 0 until the delay has passed.
        VoiceId Voice = 0;
        VoiceSettings Sent;
    };

    void WhenEnabled() override;
    void WhenDisabled() override { Stop(); }
    void Update() override;

    void StartVoice();
    void Advance(float seconds);
    VoiceSettings Settings() const;
    void SendSettings();

    float _volume = 1;
    float _pitch = 1;
    bool _loop = false;
    bool _mute = false;
    std::optional<Playback> _playback;
};

}
