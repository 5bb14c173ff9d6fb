/*
 * Runs each play on the engine's own clock and mirrors it to the output when there is one. A play
 * waits out its delay, then gets a voice, then advances each frame until the clip ends or it is
 * stopped; volume, pitch, loop and mute are sent on as they change.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio.h"

namespace Pelagrin {

REGISTER_TYPE(AudioSource, OPERATION(Play), OPERATION(Stop));

void AudioSource::PlayDelayed(float seconds) {
    // An earlier play ends even if no new one can begin.
    Stop();
    if (!Clip || !IsRunning())
        return;
    _playback = Playback{.Clip = Clip, .Group = Group, .Delay = seconds, .FirstFrame = FrameTime::FrameCount()};
    if (seconds <= 0)
        StartVoice();
}

void AudioSource::Stop() {
    if (_playback && _playback->Voice && Audio::Output())
        Audio::Output()->Stop(_playback->Voice);
    _playback.reset();
}

void AudioSource::SetVolume(float volume) {
    _volume = std::clamp(volume, 0.0f, 1.0f);
    SendSettings();
}

void AudioSource::SetPitch(float pitch) {
    _pitch = std::max(pitch, 0.0f);
    SendSettings();
}

void AudioSource::SetLoop(bool loop) {
    _loop = loop;
    SendSettings();
}

void AudioSource::SetMute(bool mute) {
    _mute = mute;
    SendSettings();
}

void AudioSource::WhenEnabled() {
    if (PlayWhenEnabled)
        Play();
}

void AudioSource::Update() {
    // This frame's step lies before a play that began in it.
    if (_playback && _playback->FirstFrame != FrameTime::FrameCount())
        Advance(FrameTime::Delta(TimeKind::Real));
    // Sent from here too, because the mixer's levels can change without a call to this source.
    SendSettings();
}

void AudioSource::StartVoice() {
    static VoiceId lastVoice = 0;
    // Counts from 1, as 0 marks a play that has no voice yet.
    _playback->Voice = ++lastVoice;
    _playback->Sent = Settings();
    // Recorded with or without an output, so the history is the same in a silent game.
    Audio::Record({std::string(_playback->Clip.Name()), _playback->Group, _playback->Sent.Gain});
    if (IAudioOutput* output = Audio::Output())
        output->Start(_playback->Voice, _playback->Clip.File(), _playback->Sent);
}

void AudioSource::Advance(float seconds) {
    if (!_playback->Voice) {
        _playback->Delay -= seconds;
        if (_playback->Delay <= 0)
            StartVoice();
        return;
    }
    // At pitch 2, half a second moves the clip on by one. A looping clip of 3 seconds that reaches
    // 3.25 goes on from 0.25.
    _playback->Time += seconds * _pitch;
    if (_loop)
        _playback->Time = std::fmod(_playback->Time, _playback->Clip.Length());
    else if (_playback->Time >= _playback->Clip.Length())
        Stop();
}

VoiceSettings AudioSource::Settings() const {
    return {.Gain = _mute ? 0 : _volume * Audio::Mixer().Gain(_playback->Group), .Pitch = _pitch, .Loop = _loop};
}

void AudioSource::SendSettings() {
    if (!_playback || !_playback->Voice || !Audio::Output())
        return;
    // Compared with what was last sent, so an unchanged frame costs the output no call.
    if (const VoiceSettings settings = Settings(); settings != _playback->Sent) {
        _playback->Sent = settings;
        Audio::Output()->Adjust(_playback->Voice, settings);
    }
}

}
