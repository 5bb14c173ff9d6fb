/*
 * Fakes for the view, input, speaker and sounds of a speech bubble, which record what they are
 * told and let a test decide when a tap comes or a sound ends. The factory and the sound service
 * keep references to the fakes they hand out, so a test can reach the very objects in use.
 * Appearing and disappearing take a tenth of a second.
 */
#pragma once

#include "kits/bubbles/speech.h"

namespace Pelagrin::Game::Components::Bubbles::Testing {

/// Remembers what the bubble showed.
class FakeView final : public ISpeechView {
public:
    std::string Text;
    Pelagrin::Sprite Image;
    // A negative start value shows that no percentage has been set yet.
    float Visible = -1;
    // Keeps the values in order, so a test can check the course of a reveal and not just its end.
    std::vector<float> Reveal;
    Ref<ISpeaker> Who;
    bool Active = false;
    bool Disposed = false;
    int Appeared = 0;
    int Disappeared = 0;

    Task<> Appear(CancellationToken token) override {
        // Counted before the wait, so an appearance that is cancelled midway counts too.
        ++Appeared;
        co_await Delay(0.1f, token);
    }
    Task<> Disappear(CancellationToken token) override {
        ++Disappeared;
        co_await Delay(0.1f, token);
    }
    void SetContent(const std::string& text) override { Text = text; }
    void SetContent(const Pelagrin::Sprite& image) override { Image = image; }
    float VisiblePercentage() const override { return Visible; }
    void SetVisiblePercentage(float value) override {
        Visible = value;
        Reveal.push_back(value);
    }
    Ref<ISpeaker> Speaker() const override { return Who; }
    void SetSpeaker(Ref<ISpeaker> speaker) override { Who = std::move(speaker); }
    void SetActive(bool active) override { Active = active; }
    void Dispose() override { Disposed = true; }
};

/// Taps by hand.
class FakeInput final : public ISpeechInput {
public:
    std::vector<BubbleStatus> Listens;

    Task<> ListenForTap(CancellationToken token, BubbleStatus status) override {
        Listens.push_back(status);
        // Each listen gets a fresh source, so an earlier tap can't end a later wait. Tap no longer
        // reaches a wait that was still open.
        _tap = {};
        return WithCancellation(_tap.GetTask(), token);
    }
    // Completes a copy, so that _tap may be replaced by a new listen while the waiting code
    // resumes.
    void Tap() { CompletionSource<>(_tap).TrySet(); }
    void SetActive(bool) override {}
    void Dispose() override {}

private:
    CompletionSource<> _tap;
};

// Keeps each view and input in the order they were made, shared with whoever asked for them.
class FakeFactory final : public IBubbleViewFactory {
public:
    std::vector<Ref<FakeView>> Views;
    std::vector<Ref<FakeInput>> Inputs;

    Ref<ISpeechView> MakeSpeechView() override { return Views.emplace_back(Make<FakeView>()); }
    Task<Ref<ISpeechInput>> MakeSpeechInput() override {
        return FromResult(Ref<ISpeechInput>(Inputs.emplace_back(Make<FakeInput>())));
    }
};

/// Counts how many talking animations run.
class FakeSpeaker final : public ISpeaker {
public:
    int Talking = 0;
    int Started = 0;
    float LastSpeed = 0;

    SpeakingScope Speak(float speed) override {
        ++Talking;
        ++Started;
        LastSpeed = speed;
        // The pointer is null and only its deleter matters: it runs when the last copy of the
        // scope goes and takes the count down. It holds this, so the speaker must outlive its
        // scopes.
        return std::shared_ptr<void>(nullptr, [this](void*) { --Talking; });
    }
    Vec3 Head() override { return {0, 2, 0}; }
    float HeadSize() override { return 0.5f; }
};

/// A pooled controller: it is reused by the next sound once its sound has ended.
class FakeController final : public Core::SoundSystem::ISoundController {
public:
    std::string Playing;
    int Destroyed = 0;
    int SoftStopped = 0;
    CompletionSource<> End;

    Task<> SoundEnd() override { return End.GetTask(); }
    bool Disposed() const override { return false; }
    void PlaySound(AudioClip, AudioMixerGroup, bool) override {}
    void MakeLoop() override {}
    void SetDelay(float) override {}
    void SetVolume(float) override {}
    // Ends the sound at once, without a fade, as DestroyAfterTime does whatever time it is given;
    // the two counters tell which was called.
    void SoftStop() override {
        ++SoftStopped;
        Finish();
    }
    void DestroyAfterTime(float) override {
        ++Destroyed;
        Finish();
    }
    void SetPitch(float) override {}
    void Finish() {
        Playing.clear();
        // The order matters: the old source completes last, after Playing is cleared and End
        // renewed. Code that resumes inside TrySet may start the next sound at once, and would
        // otherwise lose its name or get a task that is already done.
        CompletionSource<> end = End;
        End = {};
        end.TrySet();
    }
};

class FakeSounds final : public Core::SoundSystem::ISoundService {
public:
    // Every voice gets this one controller, so a new voice overwrites the name of the last.
    Ref<FakeController> Controller = Make<FakeController>();
    int Voices = 0;

    // Sounds and music give a null handle; only PlayVoice hands out the controller.
    Handle<Core::SoundSystem::ISoundController> PlaySound(const Core::SoundSystem::SoundType&, float) override {
        return nullptr;
    }
    Handle<Core::SoundSystem::ISoundController> PlayMusic(Core::SoundSystem::MusicSoundType) override {
        return nullptr;
    }
    void StopMusic() override {}
    bool IsMusicPlayed() const override { return false; }
    void SetMusicMixerStage(bool) override {}
    void SetAudioMixerStage(bool) override {}
    void SetVoiceMixerStage(bool) override {}
    Handle<Core::SoundSystem::ISoundController> PlayVoice(AudioClip clip, float) override {
        ++Voices;
        Controller->Playing = std::string(clip.Name());
        return Handle<Core::SoundSystem::ISoundController>(Controller.Get());
    }
};

}
