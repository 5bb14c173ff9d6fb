/*
 * Drives the story pages through small scenes written as JSON and checks the state they leave
 * after a number of frames or seconds. Hand-written doubles stand in for the views, the audio
 * settings and the vibration: a test raises events on them as a player would and reads back what
 * the page set. The two container fixtures share one story helper, whose current state decides
 * what a page may do, and tests change or read that state directly. Instances are bound before
 * whatever resolves them is built, so a test that adds its own binding does so before that step.
 * Much of the checking is about letting go: effects, gradings, loaded templates and story states
 * have to be gone or put back afterwards.
 */
#include "core/services/settings_progress.h"
#include "core/vibration/vibrate.h"
#include "engine/assets/asset_wrapper.h"
#include "engine/assets/assets.h"
#include "engine/render/camera.h"
#include "engine/render/color_grading.h"
#include "engine/timeline/playable_director.h"
#include "game/features/story/pages/fullscreen_items.h"
#include "game/features/story/pages/letter.h"
#include "game/features/story/pages/qte_page.h"
#include "game/features/story/pages/qte_reactions.h"
#include "game/features/story/pages/reading_pause.h"
#include "game/features/story/pages/restore_slices.h"
#include "game/features/story/pages/skip_effect.h"
#include "game/features/story/pages/story_audio.h"
#include "game/features/story/pages/story_control_panel.h"
#include "game/features/story/story_helper_service.h"
#include "game/features/story/story_view_factory.h"
#include "kits/qte/reactions.h"
#include "kits/qte/trackers.h"
#include "kits/storyteller/character_component.h"
#include "runtime/container.h"
#include "runtime/files.h"
#include "runtime/format.h"
#include "support/engine_fixture.h"

namespace Pelagrin::Game::Features::Story {
namespace {

// Counts light vibrations and ignores the other kinds, so a test can tell that one tap gave
// exactly one light pulse.
class QuietVibrate final : public Core::Vibration::IVibrate {
public:
    void SetEnabled(bool) override {}
    void VibrateLight() override { ++Light; }
    void VibrateMedium() override {}
    void VibrateDouble() override {}
    int Light = 0;
};

// Starts with music off and sound on, so the two settings differ from the outset and code that
// follows the wrong one is noticed.
class Switches final : public Core::Services::IAudioProgress {
public:
    bool MusicState() const override { return Music; }
    // The assignment is the argument of Invoke, so the field already holds the new value when the
    // first listener runs; a listener that calls MusicState() sees the same value it was handed.
    void SetMusicState(bool on) override { OnMusicEnableStateChanged.Invoke(Music = on); }
    bool SoundState() const override { return Sound; }
    void SetSoundState(bool on) override { OnSoundEnableStateChanged.Invoke(Sound = on); }
    bool VoiceState() const override { return true; }
    void SetVoiceState(bool) override {}
    bool Music = false, Sound = true;
};

// Keeps the last value the controller set for each part of the panel. The click events come from
// the interface, and tests invoke them in place of real presses.
class PanelView final : public IStoryControlPanelView {
public:
    bool IsRewindActive() const override { return Rewind; }
    void SetRewindActive(bool value) override { Rewind = value; }
    bool IsPanelActive() const override { return Shown; }
    void ShowPanel(bool isActive, bool) override { Shown = isActive; }
    void SetActiveSkip(bool value) override { Skip = value; }
    void Dispose() override {}
    bool Rewind = false, Shown = false, Skip = false;
};

// Dispose leaves a flag and nothing else, so a test that still holds a reference can ask
// afterwards whether the effect was shown and whether it was released.
class Effect final : public ISkipEffectView {
public:
    Task<> Show() override {
        Shown = true;
        return {};
    }
    void Dispose() override { Disposed = true; }
    bool Shown = false, Disposed = false;
};

/// Hands out the panel at once, and the rewind effect when the test lets it arrive.
class Views final : public IStoryViewFactory {
public:
    Ref<Components::Bubbles::ISpeechView> MakeSpeechView() override { return nullptr; }
    Task<Ref<Components::Bubbles::ISpeechInput>> MakeSpeechInput() override {
        return FromResult(Ref<Components::Bubbles::ISpeechInput>());
    }
    // The makers that return an empty Ref finish at once: the caller never waits for the view, but
    // has to cope with getting none.
    Task<Ref<Vantrel::Qte::IQteView>> MakeQteInput(Ref<Vantrel::Qte::IQtePlayer>) override {
        return FromResult(Ref<Vantrel::Qte::IQteView>());
    }
    Task<Ref<IReadingPauseUI>> MakeReadingPauseUI() override { return FromResult(Ref<IReadingPauseUI>()); }
    Task<Ref<ISkipEffectView>> MakeSkipOverlay() override {
        // Each request gets its own completion source, kept in order of asking. The caller's task
        // stays pending until the test calls TrySet on that entry, which lets a test put other
        // events between the request and the arrival.
        Effects.emplace_back();
        return Effects.back().GetTask();
    }
    Task<Ref<IDecorationPanel>> MakeDecorationPanel() override { return FromResult(Ref<IDecorationPanel>()); }
    Task<Ref<Core::ViewSystem::ITitleView>> MakeTitle(TypeId) override {
        return FromResult(Ref<Core::ViewSystem::ITitleView>());
    }
    Task<Ref<IQuestMarks>> MakeQuestMark(std::vector<ButtonAnchors>) override { return FromResult(Ref<IQuestMarks>()); }
    Task<Ref<IStoryControlPanelView>> MakePlayerStoryControlPanel() override {
        return FromResult(Ref<IStoryControlPanelView>(Panel));
    }
    // One panel for the whole fixture: the controller receives this same object, so clicks invoked
    // here reach it and its fields show what the controller did.
    Ref<PanelView> Panel = Make<PanelView>();
    std::vector<CompletionSource<Ref<ISkipEffectView>>> Effects;
};

// Wires a real control service and panel controller to the fake views and leaves the story in
// PlayingCinematic, a state in which the panel may show. Tests then act through the panel's events
// and through the helper's state.
class ControlPanel : public EngineFixture {
protected:
    ControlPanel() {
        // Both instances have to be bound before Resolve, which builds the service out of what the
        // container holds at that moment.
        _container->BindInstance(_views).As<IStoryViewFactory>();
        _container->BindInstance(_helper).As<IStoryHelperService>();
        _container->Bind<StoryControlService>();
        _service = _container->Resolve<StoryControlService>();
        _service->Initialize();
        _controller = Make<StoryControlPanelController>(Ref<SignalBus>(&_container->Signals()), nullptr, nullptr,
                                                        Make<StoryViews>(Handle<Container>(_container.Get())), _service,
                                                        nullptr, 3, 1);
        _controller->Setup(false);
        _helper->SetCurrentState(CurrentStoryState::PlayingCinematic);
    }
    ~ControlPanel() override {
        // The time scale is global and a test may end with rewind still on, as the first one does
        // at scale 3. The controller goes first, so that the reset to 1 has the last word and the
        // next test runs at normal speed.
        _controller->Dispose();
        FrameTime::SetScale(1);
    }
    void TapScreen() { _views->Panel->OnScreenClicked.Invoke(); }

    Ref<Container> _container = Container::CreateRoot();
    Ref<Views> _views = Make<Views>();
    Ref<StoryHelperService> _helper = Make<StoryHelperService>();
    Ref<StoryControlService> _service;
    Ref<StoryControlPanelController> _controller;
};

// The waits are chosen around the 3 s limit. After the second tap 2.5 s pass, which is 5 s after
// the first, and the panel still stands; 0.6 s more makes 3.1 s since the second tap, and it is
// gone.
TEST_F(ControlPanel, ATapShowsThePanelForThreeSecondsUnlessRewindRuns) {
    TapScreen();
    EXPECT_TRUE(_views->Panel->Shown);
    Wait(2.5);
    TapScreen();
    Wait(2.5);
    EXPECT_TRUE(_views->Panel->Shown) << "each tap starts the 3 s again";
    Wait(0.6);
    EXPECT_FALSE(_views->Panel->Shown);

    // The panel has just hidden, so it is tapped up again before rewind starts. The 4 s wait is
    // longer than the limit that hid it above.
    TapScreen();
    _views->Panel->OnRewindClicked.Invoke();
    EXPECT_FLOAT_EQ(FrameTime::Scale(), 3);
    Wait(4);
    EXPECT_TRUE(_views->Panel->Shown) << "rewind keeps it up";
}

TEST_F(ControlPanel, RewindPausesForAQuickTimeEventAndComesBackAfterItButNotAfterIdle) {
    TapScreen();
    _views->Panel->OnRewindClicked.Invoke();
    // Lets the effect arrive while rewind is on, so the state change that follows meets an effect
    // already in place rather than a pending request.
    _views->Effects.back().TrySet(Make<Effect>());
    _helper->SetCurrentState(CurrentStoryState::PlayingQte);
    EXPECT_FLOAT_EQ(FrameTime::Scale(), 1);
    EXPECT_FALSE(_views->Panel->Shown);
    // Goes back to PlayingCinematic, the state that held before the event. The controller has to
    // remember that rewind was on, because no click happens in between.
    _helper->SetPreviousState();
    EXPECT_FLOAT_EQ(FrameTime::Scale(), 3) << "the player's choice returns";

    // Idle is followed by another playing state because the scale would be 1 during Idle in any
    // case; what counts is that the remembered rewind does not return with the next state.
    _helper->SetCurrentState(CurrentStoryState::Idle);
    _helper->SetCurrentState(CurrentStoryState::PlayingRepair);
    EXPECT_FLOAT_EQ(FrameTime::Scale(), 1) << "idle forgets it";
}

TEST_F(ControlPanel, ARewindEffectThatArrivesAfterRewindWentOffIsLetGoAtOnce) {
    TapScreen();
    _views->Panel->OnRewindClicked.Invoke();
    // The second click turns rewind off while the request from the first is still open. When the
    // view comes in, the controller has to look at the present state of rewind, not at the state
    // when it asked.
    _views->Panel->OnRewindClicked.Invoke();
    // The test keeps its own reference, so the flags can still be read after the controller has
    // dropped the effect.
    const Ref<Effect> late = Make<Effect>();
    _views->Effects.front().TrySet(late);
    EXPECT_TRUE(late->Disposed);
    EXPECT_FALSE(late->Shown);
}

using RewindEffect = EngineFixture;

// The grading sits on the main camera, outside the effect's own node, so destroying that node does
// not by itself take it away. The test covers both ways out: a fade after Dispose, and a scene
// that disappears without one.
TEST_F(RewindEffect, GradesTheMainCameraInAndOutOnceAndLeavesNoGradingBehind) {
    const Handle<Camera> camera = Build(R"({"tag": "MainCamera", "Camera": {}})")->GetComponent<Camera>();
    const auto spawn = [] {
        return Template::Load("story/pages/rewind_effect").Instantiate()->GetComponent<SkipEffectView>();
    };
    Handle<SkipEffectView> effect = spawn();
    // Captures the handle by reference, so it reads whichever effect is current; it may be called
    // only while that effect still exists.
    const auto badge = [&effect] { return effect->GetNode().Find("Badge")->GetComponent<Image>()->Color.A; };
    EXPECT_FALSE(camera->GetComponent<ColorGrading>()) << "not before it shows";
    EXPECT_EQ(badge(), 0);
    const Task<> shown = effect->Show();
    // The blend is read twice: at 0.125 s on its way, and at 0.275 s, when the fade has to be over
    // and the task from Show done.
    Wait(0.125);
    ASSERT_TRUE(camera->GetComponent<ColorGrading>());
    EXPECT_NEAR(effect->Blend(), 0.7f, 0.05f) << "half way from unchanged";
    Wait(0.15);
    EXPECT_TRUE(shown.IsDone());
    EXPECT_FLOAT_EQ(effect->Blend(), SkipEffectView::GRADED_BLEND);
    EXPECT_TRUE(camera->GetComponent<ColorGrading>()->Lookup) << "the rewind's baked lookup";
    EXPECT_NEAR(badge(), 0.85f, 1e-4f) << "the sign of fast play faded in with the streaks";

    effect->Dispose();
    Wait(0.125);
    // A second Dispose in the middle of the fade-out must not start it again. Had it done so, the
    // blend would have jumped away from the half-way value read right after it.
    effect->Dispose();
    EXPECT_NEAR(effect->Blend(), 0.7f, 0.05f) << "one fade-out, on its way back";
    Wait(0.2);
    EXPECT_FALSE(effect) << "gone";
    EXPECT_FALSE(camera->GetComponent<ColorGrading>()) << "and its grading with it";

    effect = spawn();
    effect->Show();
    Wait(0.3);
    // Destroys the node without Dispose, so no fade-out runs. The camera outlives the effect here,
    // and the grading must still come off it within a frame, without an error being logged.
    effect->GetNode().Destroy();
    RunFrames(1);
    EXPECT_FALSE(camera->GetComponent<ColorGrading>()) << "gone with its scene before it faded out";
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(ControlPanel, SkipAndHomeAnswerOnlyWhileThePanelMayShow) {
    int skips = 0;
    // The callback refers to a local counter and owns nothing, so the event must not be raised
    // once the test body has ended.
    _controller->OnSkipRequested.Subscribe(Callback<>::Unowned([&skips] { ++skips; }));
    _views->Panel->OnSkipClicked.Invoke();
    EXPECT_EQ(skips, 1);
    EXPECT_TRUE(_controller->LatestSkipState());
    // The first press left the skip state true. During the event the same press leaves the counter
    // at 1 and turns the state to false, so the button is not simply ignored.
    _helper->SetCurrentState(CurrentStoryState::PlayingQte);
    _views->Panel->OnSkipClicked.Invoke();
    EXPECT_EQ(skips, 1) << "a press during a quick-time event only clears skipping";
    EXPECT_FALSE(_controller->LatestSkipState());
}

// Supplies vibration and the story helper to scenes that are built with this container. A test
// that needs audio settings or views binds them itself, before the objects that use them are made.
class Pages : public EngineFixture {
protected:
    Pages() {
        _container->BindInstance(_vibrate).As<Core::Vibration::IVibrate>();
        _container->BindInstance(_helper).As<IStoryHelperService>();
    }
    Ref<Container> _container = Container::CreateRoot();
    Ref<QuietVibrate> _vibrate = Make<QuietVibrate>();
    Ref<StoryHelperService> _helper = Make<StoryHelperService>();
};

TEST_F(Pages, ARestoredStageShowsTheVariantOfAnObjectThatWasLeftAndTheFirstWhereNoneWasKept) {
    // The boat's hull comes in three variants, of which the repairs choose one; the crate has no variants.
    const Handle<Node> harbour = Build(R"({"name": "Harbour", "children": [
        {"name": "Plain", "SceneObjectAssetWrapper": {"Template": "harbour/plain"}},
        {"name": "Patched", "SceneObjectAssetWrapper": {"Template": "harbour/patched"}},
        {"name": "Painted", "SceneObjectAssetWrapper": {"Template": "harbour/painted"}},
        {"name": "Boat", "SelectableWrapper": {"Options": ["Plain", "Patched", "Painted"], "Selected": 1},
         "RestorableComponent": {"TargetKey": "boat", "Slices": [{"$type": "RestoreSelectableWrapper"}]}},
        {"name": "Crate",
         "RestorableComponent": {"TargetKey": "crate", "Slices": [{"$type": "RestoreSelectableWrapper"}]}}]})",
                                       _container);
    RunFrames(1);
    const Handle<Node> boat = harbour->Find("Boat");
    const auto hull = boat->GetComponent<ISelectableWrapper>();
    const auto restorable = boat->GetComponent<Vantrel::TellAgain::RestorableComponent>();
    // Option 2 differs both from the authored selection, 1, and from the fallback, 0, so each
    // later reading has a single explanation.
    hull->ChangeActiveWrapper(2);

    Vantrel::TellAgain::SaveData kept;
    restorable->Store(kept, {});
    EXPECT_EQ(kept.INTValues.size(), 1);
    hull->ChangeActiveWrapper(0);
    restorable->Restore(kept);
    EXPECT_EQ(hull->GetActiveOption(), 2);

    // An empty record leads to option 0, not to the authored 1 and not to the 2 now showing.
    // Restoring therefore always sets an option instead of leaving the object as it was.
    restorable->Restore(Vantrel::TellAgain::SaveData{});
    EXPECT_EQ(hull->GetActiveOption(), 0);

    // The crate carries the same slice but has no wrapper to act on. Storing must leave its record
    // empty, and restoring from a record that does hold an option must pass without an error.
    Vantrel::TellAgain::SaveData crate;
    const auto plain = harbour->Find("Crate")->GetComponent<Vantrel::TellAgain::RestorableComponent>();
    plain->Store(crate, {});
    plain->Restore(kept);
    EXPECT_EQ(crate, Vantrel::TellAgain::SaveData{});
    EXPECT_THAT(TakeErrors(), testing::IsEmpty());
}

TEST_F(Pages, TheLetterTypesACharacterEveryTenthOfASecondAndATapCompletesTheParagraph) {
    const Handle<Node> letter = Build(R"({"name": "Letter",
        "Text": {"text": "Dear Mira,\n\n\nThe lamp is lit.", "size": 40}, "TypewriterEffect": {"text": "."}})",
                                      _container);
    const auto typewriter = letter->GetComponent<TypewriterEffect>();
    RunFrames(1);
    CancellationSource tap;
    const Task<> first = typewriter->RunWithTextFromLabel(tap.Token());
    // At 0.55 s characters have appeared at 0, 0.1, 0.2, 0.3, 0.4 and 0.5 s, which makes 6. The
    // odd 0.05 s keeps the reading away from the moment when the next one appears.
    Wait(0.55);
    EXPECT_EQ(typewriter->VisibleCount(), 6) << "the first at once, then one each 100 ms";
    Wait(1);
    ASSERT_TRUE(first.IsDone());
    // "Dear Mira," is 10 characters and the three line breaks bring it to 13. The breaks belong to
    // the paragraph before them, so the next run starts directly on a letter.
    EXPECT_EQ(typewriter->VisibleCount(), 13) << "the paragraph ends after its run of line breaks";
    // The same token serves again because the first paragraph finished by itself and nothing has
    // cancelled it yet.
    const Task<> second = typewriter->RunWithTextFromLabel(tap.Token());
    Wait(0.3);
    // The second paragraph has 16 characters and would need about 1.5 s to type. Only 0.3 s have
    // passed, so reaching the full length two frames later can only come from the cancel, which
    // completes the text and ends the task normally.
    tap.Cancel();
    RunFrames(2);
    ASSERT_TRUE(second.IsDone());
    EXPECT_EQ(typewriter->VisibleCount(), typewriter->Length());
}

// A paragraph that holds the letter until a tap says so once it stands whole, and the hint goes with the tap that
// reads on; a paragraph that holds the letter for a while never shows it.
TEST_F(Pages, ALetterThatWaitsForATapShowsItsHintOnceTheParagraphIsWhole) {
    // The two signals lie 0.1 s apart on the timeline, but each one holds it while its paragraph
    // types, so the second fires long after 0.2 s of real waiting.
    const Handle<Node> letter = Build(R"({"name": "Letter",
        "PlayableDirector": {"Timeline": {"length": 3, "signals": [[0.1, "LetterController.PauseAutoResume"],
                                                                   [0.2, "LetterController.Pause"]]}},
        "StoppableTimelineDirector": {"hintLabel": "Hint"},
        "LetterController": {"typewriterEffect": "Text", "director": "."},
        "children": [{"name": "Text", "Text": {"text": "Dear Mira,\n\nCome home.", "size": 40},
                      "TypewriterEffect": {"text": "."}},
                     {"name": "Hint", "active": false}]})",
                                      _container);
    const auto director = letter->GetComponent<PlayableDirector>();
    const auto controller = letter->GetComponent<LetterController>();
    const Handle<Node> hint = letter->Find("Hint");
    director->Play();
    // The first paragraph with its two line breaks is 12 characters, typed by about 1.2 s. Its
    // hold then ends without input, and at 2.5 s the second paragraph is under way.
    Wait(2.5);
    EXPECT_FALSE(hint->IsActive()) << "a hold of its own time asks for nothing";
    EXPECT_EQ(controller->State(), LetterState::Typing) << "the second paragraph types";
    // "Come home." is 10 characters, so at 3.5 s it stands whole and the state is Paused. The hint
    // comes with a delay after that: still hidden here, visible 1.6 s later.
    Wait(1);
    ASSERT_EQ(controller->State(), LetterState::Paused);
    EXPECT_FALSE(hint->IsActive()) << "not yet: the reader reads";
    Wait(1.6);
    EXPECT_TRUE(hint->IsActive()) << "the whole paragraph waits for a tap, and says so";
    EXPECT_EQ(director->State(), PlayState::Paused);
    // One input does two things, hiding the hint and letting the timeline run on; both are
    // expected within two frames.
    controller->PlayerInput();
    RunFrames(2);
    EXPECT_FALSE(hint->IsActive());
    EXPECT_EQ(director->State(), PlayState::Playing);
}

TEST_F(Pages, AFullScreenPictureDimsTheSceneAndHoldsTheCutsceneUntilATap) {
    const Handle<Node> scene = Build(R"({"name": "Cut", "PlayableDirector": {"Timeline": {"length": 6, "tracks": [
        {"$type": "FullscreenItemTrack", "clips": [{"start": 0.5, "duration": 3,
            "asset": {"$type": "ImageFullscreenItemClip", "template": "story/strange_signal/signal_arrival/dark_lighthouse"}}]}]}}})",
                                     _container);
    const auto director = scene->GetComponent<PlayableDirector>();
    director->Play();
    // The clip starts at 0.5 s, so at 0.6 s its picture has been made. The test has no reference
    // to it and finds it by type.
    Wait(0.6);
    const auto item = Scenes::FindFirst<ImageFullscreenItem>(Search::All);
    ASSERT_TRUE(item);
    EXPECT_EQ(_helper->CurrentState(), CurrentStoryState::WaitingSpecialInput);
    Wait(0.5);
    EXPECT_NEAR(item->Background->Color.A, 0.8f, 0.02f) << "dimmed to 0.8 in 0.5 s";
    // By now 3.1 s have passed on a timeline of 6 s whose clip would last until 3.5 s. The pause
    // is thus neither the end of the timeline nor the end of the clip, but the picture waiting for
    // its tap.
    Wait(2);
    EXPECT_EQ(director->State(), PlayState::Paused) << "it holds the cutscene";
    // The tap has to give one light vibration and release the director at once; the picture itself
    // may take longer to fade, hence the later check that it is gone.
    Tap(item->Button->GetNode());
    EXPECT_EQ(_vibrate->Light, 1);
    Wait(0.1);
    EXPECT_EQ(director->State(), PlayState::Playing);
    Wait(1.5);
    EXPECT_FALSE(Scenes::FindFirst<ImageFullscreenItem>(Search::All)) << "it goes once hidden";
}

TEST_F(Pages, AReadingPauseHoldsTheCutsceneUntilTheTapOrItsTime) {
    const Handle<Node> scene = Build(R"({"name": "Cut", "PlayableDirector": {"Timeline": {"length": 5, "tracks": [
        {"$type": "ActivationTrack", "bind": "Thing", "clips": [{"start": 0, "duration": 5}]}]}}, "children": [{"name": "Thing"}]})");
    const Handle<Node> overlay = BuildInCanvas(R"({"name": "Pause", "anchor": "stretch",
        "ReadingPauseController": {"m_resumeButton": "Tap", "m_hintGroup": "Hint"},
        "children": [{"name": "Tap", "anchor": "stretch", "Image": {"sprite": "ui/kit/white", "blocksTaps": true}, "Button": {}},
                     {"name": "Hint", "CanvasGroup": {}}]})");
    const auto director = scene->GetComponent<PlayableDirector>();
    auto listeners = Make<Vantrel::Storyteller::Cutscene::CutsceneListeners>();
    auto cutscene = Make<Vantrel::Storyteller::Cutscene::Cutscene>(director, listeners);
    cutscene->Play({});
    Wait(0.5);
    // An infinite limit rules out the page's own time as a reason to resume, so whatever lets the
    // cutscene go on must be the tap.
    auto pause =
        Make<PauseToRead>(cutscene, Ref<IReadingPauseUI>(overlay->GetComponent<ReadingPauseController>().Get()),
                          std::numeric_limits<double>::infinity());
    pause->Pause();
    const float held = director->Time();
    // About 0.5 s of the 5 s have played. A timeline still running would be near 3.5 s after this
    // wait, well short of its end, so an unchanged time really means that it is held.
    Wait(3);
    EXPECT_NEAR(director->Time(), held, 0.001f);
    Tap(overlay->Find("Tap"));
    Wait(0.1);
    EXPECT_GT(director->Time(), held);
    Wait(0.4);
    EXPECT_FALSE(overlay) << "the overlay fades and goes";
}

TEST_F(Pages, TheMusicSwitchMutesTheScenesAmbienceButNeverItsSounds) {
    const auto switches = Make<Switches>();
    // Has to come before Build, so that the receiver finds the settings while the scene is being
    // set up and applies them without waiting for a change.
    _container->BindInstance(switches).As<Core::Services::IAudioProgress>();
    const Handle<Node> scene = Build(R"({"name": "Story", "AudioSourceReceiver": {}, "children": [
        {"name": "Surf", "AudioSource": {"Clip": "story_surf", "loop": true}},
        {"name": "Click", "AudioSource": {"Clip": "story_crank"}, "AudioSourceIgnoreMute": {}}]})",
                                     _container);
    const auto surf = scene->Find("Surf")->GetComponent<AudioSource>();
    const auto click = scene->Find("Click")->GetComponent<AudioSource>();
    EXPECT_TRUE(surf->IsMuted()) << "music is off";
    EXPECT_FALSE(click->IsMuted()) << "sound is on";
    // Both settings are flipped, so each source must change to its opposite: the surf follows
    // music from muted to heard, the click follows sound from heard to muted. A source tied to the
    // wrong switch would fail here.
    switches->SetSoundState(false);
    switches->SetMusicState(true);
    EXPECT_FALSE(surf->IsMuted());
    EXPECT_TRUE(click->IsMuted()) << "the music switch leaves the sounds alone";
}

TEST_F(Pages, ATimelinesAudioFollowsTheSoundSettingAlsoWhenItArrivesLater) {
    const auto switches = Make<Switches>();
    _container->BindInstance(switches).As<Core::Services::IAudioProgress>();
    // Both tracks are bound to the same node, so nothing but the kind of track can decide which
    // one is muted.
    const char* const Timeline = R"({"$type": "Timeline", "tracks": [
        {"$type": "AudioTrack", "bind": "Radio"}, {"$type": "ActivationTrack", "bind": "Radio"}]})";
    // Doubled braces come out of Format as single ones, and {0} takes the timeline's JSON, whose
    // own braces stay as they are because it is an argument and not part of the pattern.
    const Handle<Node> scene = Build(Format(R"({{"name": "Cut", "PlayableDirector": {{"Timeline": {0}}},
        "AudioTimelineDirector": {{}}, "children": [{{"name": "Radio", "AudioSource": {{}}}}]}})",
                                            Timeline),
                                     _container);
    const auto director = scene->GetComponent<PlayableDirector>();
    // Asks the director for its timeline on each call, so after SetTimeline it reports on the new
    // tracks. The order is that of the JSON: audio first, activation second.
    const auto muted = [&director] {
        std::vector<bool> muted;
        for (const Ref<TimelineTrack>& track : director->GetTimeline()->OutputTracks())
            muted.push_back(track->Muted);
        return muted;
    };
    EXPECT_THAT(muted(), testing::ElementsAre(false, false));
    switches->SetSoundState(false);
    EXPECT_THAT(muted(), testing::ElementsAre(true, false)) << "only the audio tracks";
    switches->SetMusicState(true);
    EXPECT_THAT(muted(), testing::ElementsAre(true, false)) << "the music switch is not theirs";

    // This scene has no AudioTimelineDirector and is built without the container, so nothing has
    // applied the sound setting to its tracks before they are handed over.
    const Handle<Node> loaded =
        Build(Format(R"({{"name": "Loaded", "PlayableDirector": {{"Timeline": {0}}}}})", Timeline));
    // The sound setting does not change between here and the check, so no event can bring about
    // the muting; the swapped timeline has to be noticed within the one frame that runs.
    director->SetTimeline(loaded->GetComponent<PlayableDirector>()->GetTimeline());
    RunFrames(1);
    EXPECT_THAT(muted(), testing::ElementsAre(true, false)) << "a timeline set later is silenced too";
    switches->SetSoundState(true);
    EXPECT_THAT(muted(), testing::ElementsAre(false, false));
}

TEST_F(Pages, ASignalBumpsTheStoryCameraAndTheCameraSettlesBack) {
    const Handle<Node> scene = Build(R"({"name": "Stage", "children": [
        {"name": "Camera", "position": [0, 0, -10], "Camera": {"size": 5}, "Framer": {}},
        {"name": "Event", "QTEComponent": {"m_definition": {"m_progressSettings": {"$type": "LinearProgressSettings"}}},
         "BumpReaction": {"m_signal": "hit", "m_framer": "Camera", "m_template": {"bumpVector": [0, -0.5]}}}]})",
                                     _container);
    RunFrames(2);
    // The factory is given the tracker that goes with the LinearProgressSettings of the event's
    // definition.
    auto factory = Make<Vantrel::Qte::QteFactory>(std::vector<Ref<Vantrel::Qte::IProgressTrackerFactory>>{
        Make<Vantrel::Qte::LinearProgressTracker::LinearProgressTrackerFactory>()});
    const Ref<Vantrel::Qte::IQtePlayer> player =
        factory->Build(scene->Find("Event")->GetComponent<Vantrel::Qte::QTEComponent>().Get());
    const Handle<Node> camera = scene->Find("Camera");
    // The name has to match the reaction's m_signal. The camera rests at y = 0 and the bump vector
    // points to -0.5, so a y below zero shortly afterwards comes from the bump, and 0.35 s after
    // the signal it must have worn off.
    player->Invoke("hit");
    Wait(0.05);
    EXPECT_LT(camera->Position().y, -0.05) << "pushed down";
    Wait(0.3);
    EXPECT_NEAR(camera->Position().y, 0, 0.001) << "and back";
}

/// A player who leaves the stage in the middle of an event: the keeper that the event loaded goes with it.
TEST_F(Pages, AQuickTimePageLetsGoOfWhatItsEventLoadedAlsoWhenThePlayerLeavesMidEvent) {
    Files::TemporaryFolder overlay;
    Files::WriteText(overlay.Path() / "pier/keeper.template.json", R"({"name": "Keeper"})");
    // The overlay makes "pier/keeper" resolve to the file just written. The setting is not tied to
    // this test's objects, so it is cleared again at the end, while the folder still exists.
    Assets::SetOverlay(overlay.Path());
    const Handle<Node> scene = Build(R"({"name": "Pier", "SceneAssetsManager": {"Templates": ["pier/keeper"]},
        "children": [{"name": "Keeper", "SceneObjectAssetWrapper": {"Template": "pier/keeper"}},
        {"name": "Event", "QTEComponent": {"m_definition": {"m_progressSettings": {"$type": "LinearProgressSettings"}}},
         "WrappedSkeletonReaction": {"m_wrappedAsset": "../Keeper"}}]})",
                                     _container);
    RunFrames();
    const Ref<Views> views = Make<Views>();
    // Bound after the scene is built but before the gameplay is made, since it is the StoryViews
    // object that looks in the container for the factory.
    _container->BindInstance(views).As<IStoryViewFactory>();
    const Ref<QTEGameplay> gameplay =
        Make<QTEGameplay>(Make<Vantrel::Qte::QteFactory>(std::vector<Ref<Vantrel::Qte::IProgressTrackerFactory>>{
                              Make<Vantrel::Qte::LinearProgressTracker::LinearProgressTrackerFactory>()}),
                          Make<StoryViews>(Handle<Container>(_container.Get())), _helper);
    const Ref<QTEPageData> page = Make<QTEPageData>();
    page->m_qte = scene->Find("Event")->GetComponent<Vantrel::Qte::QTEComponent>();
    const Handle<SceneObjectAssetWrapper> keeper = scene->Find("Keeper")->GetComponent<SceneObjectAssetWrapper>();
    // Gives the page a known state to come back to; the last state check relies on it.
    _helper->SetCurrentState(CurrentStoryState::PlayingCinematic);

    CancellationSource leave;
    const Task<Vantrel::Storyteller::GameplayResult> play = gameplay->Play(page, false, leave.Token());
    // Nothing plays the event, so it cannot finish by itself: after three frames the page is still
    // in it, with the keeper loaded.
    RunFrames(3);
    ASSERT_TRUE(keeper->Instance()) << "loaded for the event";
    EXPECT_EQ(_helper->CurrentState(), CurrentStoryState::PlayingQte);
    // Cancelling has to take the same way out as a finished event: the task ends, the instance
    // goes, the story state is put back and no lease on the template is left.
    leave.Cancel();
    RunFrames(2);
    EXPECT_TRUE(play.IsDone());
    EXPECT_FALSE(keeper->Instance());
    EXPECT_EQ(Assets::LeaseCount("pier/keeper"), 0);
    EXPECT_EQ(_helper->CurrentState(), CurrentStoryState::PlayingCinematic);
    Assets::SetOverlay({});
}

class RestoreSlices : public EngineFixture {};

// Calls the slice directly on a node, without a RestorableComponent around it, which also pins
// down the key under which the option is kept.
TEST_F(RestoreSlices, ASelectableWrapperShowsItsStoredOptionAndTheFirstWhenTheRecordHasNone) {
    const Handle<Node> boat = Build(R"({"name": "Boat", "SelectableWrapper": {"Selected": 2}})");
    const Handle<SelectableWrapper> wrapper = boat->GetComponent<SelectableWrapper>();
    RestoreSelectableWrapper slice;
    Vantrel::TellAgain::SaveData record;
    slice.Store(record, *boat);
    int stored = -1;
    // Records written under this key are found by this name alone. If the slice used another one,
    // older records would count as having no option, and the object would show the first. The -1
    // is no valid option, so reading 2 proves that Get filled it in.
    EXPECT_TRUE(record.Get("selectable.wrapper.selectedId", stored));
    EXPECT_EQ(stored, 2);

    // Moves to 1 first, so that the 2 read next must come from the record and the 0 after it from
    // the fallback.
    wrapper->ChangeActiveWrapper(1);
    slice.Restore(record, *boat);
    EXPECT_EQ(wrapper->GetActiveOption(), 2);
    slice.Restore(Vantrel::TellAgain::SaveData{}, *boat);
    EXPECT_EQ(wrapper->GetActiveOption(), 0);

    const Handle<Node> rope = Build(R"({"name": "Rope"})");
    Vantrel::TellAgain::SaveData none;
    slice.Store(none, *rope);
    // Uses the full record, not an empty one, so the slice really has an option to apply and must
    // cope with a node that has nothing to apply it to.
    slice.Restore(record, *rope);
    EXPECT_EQ(none, Vantrel::TellAgain::SaveData{}) << "an object without a selectable wrapper writes nothing";
}

}
}
