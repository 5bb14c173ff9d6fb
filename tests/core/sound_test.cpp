#include "core/pools/pool_registry.h"
#include "core/pools/pool_source.h"
#include "core/sound/sound_config.h"
#include "core/sound/sound_service.h"
#include "core/sound/sound_system_installer.h"
#include "core/vibration/vibration_controller.h"
#include "engine/audio/audio.h"
#include "engine/audio/wave_file.h"
#include "engine/engine.h"
#include "platform/desktop/desktop_device.h"
#include "runtime/container.h"
#include "runtime/diagnostics.h"

namespace Pelagrin::Core::SoundSystem {
namespace {

using testing::ElementsAre;

/// The voices that a device would be playing, oldest first.
struct FakeOutput : IAudioOutput {
    void Start(VoiceId voice, const std::filesystem::path&, VoiceSettings settings) override {
        Voices[voice] = settings;
    }
    void Adjust(VoiceId voice, VoiceSettings settings) override { Voices.at(voice) = settings; }
    void Stop(VoiceId voice) override { Voices.erase(voice); }
    void SetPaused(bool) override {}

    std::map<VoiceId, VoiceSettings> Voices;
};

class SoundTest : public testing::Test {
protected:
    void SetUp() override {
        Audio::SetOutput(std::make_unique<FakeOutput>());
        _container->Bind<PoolSystem::PoolSystem>(
            std::vector{Assets::Load<PoolSystem::PoolSystemConfig>("audio/pools")});
        SoundSystemInstaller::Install(*_container);
        _sounds = _container->Resolve<ISoundService>();
        _mechanics = _container->Resolve<IMechanicsSoundService>();
        _pools = _container->Resolve<PoolSystem::IPoolSystem>();
    }

    void TearDown() override {
        Engine::Shutdown();
        EXPECT_THAT(Audible(), ElementsAre());
        EXPECT_THAT(_errors.Take(), ElementsAre());
        Audio::SetOutput(nullptr);
    }

    static void Wait(float seconds) {
        for (int frame = 0; frame < seconds * 60; ++frame)
            Engine::RunFrame();
    }

    static std::vector<bool> Audible() {
        std::vector<bool> audible;
        for (const auto& [voice, settings] : static_cast<FakeOutput*>(Audio::Output())->Voices)
            audible.push_back(settings.Gain > 0);
        return audible;
    }

    template <class Enum>
    void ExpectOwnCleanClips(std::set<std::string_view>& used) {
        for (const Enum sound : EnumValues<Enum>()) {
            SCOPED_TRACE(ToString(sound));
            if (ToString(sound) == "None")
                continue;
            const SoundData* data = _container->Resolve<ISoundConfigProvider>()->Get(sound);
            ASSERT_TRUE(data);
            EXPECT_TRUE(used.insert(data->AudioClip.Name()).second);
            const std::optional<WaveFile> wave = WaveFile::Read(data->AudioClip.File());
            ASSERT_TRUE(wave);
            EXPECT_THAT(std::ranges::max(wave->Samples), testing::AllOf(testing::Gt(2000), testing::Lt(24000)));
            const int lastFrame = wave->Samples[wave->Samples.size() - wave->Channels];
            EXPECT_NEAR(wave->Samples.front(), lastFrame, 100) << "a click at an end, or at a loop's seam";
        }
    }

    Ref<Container> _container = Container::CreateRoot();
    Ref<ISoundService> _sounds;
    Ref<IMechanicsSoundService> _mechanics;
    Ref<PoolSystem::IPoolSystem> _pools;
    Diagnostics::ErrorRecorder _errors;
};

TEST_F(SoundTest, EverySoundHasAClipOfItsOwn) {
    std::set<std::string_view> used;
    ExpectOwnCleanClips<MusicSoundType>(used);
    ExpectOwnCleanClips<GameSoundType>(used);
    ExpectOwnCleanClips<UISoundType>(used);
    ExpectOwnCleanClips<SlotSoundType>(used);
    ExpectOwnCleanClips<BlockersSoundType>(used);
    EXPECT_FALSE(_sounds->PlaySound(BlockersSoundType::None));
}

TEST_F(SoundTest, MusicLoopsAloneAndItsSwitchLeavesEffectsAudible) {
    _sounds->PlayMusic(MusicSoundType::MainMusic);
    _sounds->PlayMusic(MusicSoundType::MainMusic);
    Wait(AudioClip::Find("main_music").Length() + 1);
    EXPECT_THAT(Audible(), ElementsAre(true));
    EXPECT_EQ(Audio::TimesPlayed("main_music"), 2);

    _sounds->SetMusicMixerStage(false);
    _sounds->PlaySound(UISoundType::WinScreen);
    Wait(0.1f);
    EXPECT_EQ(Audio::Mixer().GetFloat("Music"), -80);
    EXPECT_THAT(Audible(), ElementsAre(false, true));
}

TEST_F(SoundTest, RemakingThePoolsLeavesNothingStale) {
    _sounds->PlayMusic(MusicSoundType::MainMusic);
    _mechanics->PlaySound(BlockersSoundType::ChainSpawn, this, "Type");
    const Task<> remade = _pools->InitializePoolSystem();
    for (int frame = 0; frame < 100 && !remade.IsDone(); ++frame)
        Engine::RunFrame();
    _sounds->StopMusic();
    EXPECT_FALSE(_sounds->IsMusicPlayed());
    Wait(0.05f);

    _sounds->PlayMusic(MusicSoundType::MainMusic);
    _mechanics->PlaySound(BlockersSoundType::ChainSpawn, nullptr, "Type");
    EXPECT_THAT(Audible(), ElementsAre(true, true));
}

TEST_F(SoundTest, ADelayedEffectPlaysWholeAndGoesBack) {
    const float length = AudioClip::Find("bomb").Length();
    const auto controller = _sounds->PlaySound(GameSoundType::Bomb, 0.5f);
    const Task<> end = controller->SoundEnd();
    Wait(0.45f);
    EXPECT_THAT(Audible(), ElementsAre());
    EXPECT_FALSE(end.IsDone());
    Wait(length - 0.05f);
    EXPECT_THAT(Audible(), ElementsAre(true));
    EXPECT_TRUE(end.IsDone());
    Wait(0.15f);
    EXPECT_THAT(Audible(), ElementsAre());
    EXPECT_FALSE(controller);
}

TEST_F(SoundTest, AVoiceLeavesNoPitchOrLoopForTheNextSound) {
    const auto& voices = static_cast<FakeOutput*>(Audio::Output())->Voices;
    for (int voice = 0; voice < 40; ++voice)
        _sounds->PlayVoice(AudioClip::Find("gull_tap"), 1.2f);
    EXPECT_EQ(voices.begin()->second, (VoiceSettings{0.08f, 1.2f, true}));
    Wait(2);
    _sounds->PlaySound(UISoundType::CoinHit);
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices.begin()->second, (VoiceSettings{1, 1, false}));
}

TEST_F(SoundTest, MechanicsAreLimitedOnlyByOtherCallers) {
    for (int copy = 0; copy < 3; ++copy)
        _mechanics->PlaySound(BlockersSoundType::IceTap, this, "Type");
    _mechanics->PlaySound(BlockersSoundType::IceTap, nullptr, "Type");
    EXPECT_EQ(Audio::TimesPlayed("ice_tap"), 3);
    Wait(1);
    _mechanics->PlaySound(BlockersSoundType::IceTap, nullptr, "Type");
    EXPECT_EQ(Audio::TimesPlayed("ice_tap"), 4);
}

TEST_F(SoundTest, ANewOwlFadesTheOldestOfItsGroup) {
    using enum SlotSoundType;
    for (const SlotSoundType sound : {SlotOwlTap8, SlotOwlTap1, SlotOwlTap2, SlotOwlTap3})
        _mechanics->PlaySound(sound, this, "Slots_mechanic");
    Wait(0.1f);
    EXPECT_THAT(Audible(), ElementsAre(true, false, true, true));
}

TEST_F(SoundTest, ADoubleVibrationFinishesAfterTheSwitchIsOff) {
    _container->Bind<Platform::RecordingVibrator>();
    const auto vibrate = _container->Instantiate<Vibration::VibrationController>();
    const auto vibrator = _container->Resolve<Platform::RecordingVibrator>();
    vibrate->VibrateDouble();
    vibrate->SetEnabled(false);
    vibrate->VibrateLight();
    vibrate->VibrateMedium();
    vibrate->VibrateDouble();
    EXPECT_THAT(vibrator->Durations, ElementsAre(5));
    Wait(0.1f);
    EXPECT_THAT(vibrator->Durations, ElementsAre(5, 30));
}

}
}
