#pragma once

#include "core/sound/sound_types.h"
#include "engine/scene/component.h"
#include "game/features/story/decorations/decoration_panel.h"

namespace Pelagrin::Core::SoundSystem {
class ISoundService;
}
namespace Pelagrin::Core::Vibration {
class IVibrate;
}
namespace Pelagrin::Core::ViewSystem {
class AdLoadingButtonVisual;
}

namespace Pelagrin::Game::Features::Story {

/// The first design panel that the player ever sees says what to do, over a darkened background, until the first tap.
class DecorationTutorial final : public Object {
public:
    static constexpr const char* TutorialKey = "decoration_tutorial";

    DecorationTutorial(Handle<Node> tutorialText, Handle<Node> background);
    /// Ends it, and remembers that it was shown.
    void Dispose();

private:
    Task<> PlayTutorial();
    void ShowTutorialView(bool visible);
    static void MarkTutorialShown();
    static bool CheckTutorialWasShown();

    const Handle<Node> _tutorialText;
    const Handle<Node> _background;
    const CompletionSource<> _closeTutorialTask;
};

/// The design panel's view: three design toggles with their icons, the advertisement badge on the third, the apply
/// button and the first-time tutorial. While it is open the story waits for the player.
class Decorations final : public Component, public IDecorationPanel {
public:
    Handle<ToggleGroup> GetToggleGroup() const override { return _toggleGroup; }
    std::array<Handle<Toggle>, 3> Toggles() const override;
    std::array<Handle<Image>, 3> Icons() const override;
    Handle<Button> ApplyButton() const override { return applyButton; }
    Handle<Core::ViewSystem::IRewardBadge> AdLoadingButtonVisual() const override;
    Handle<Node> AdBadge() const override;
    CompletionSource<> TaskSource() const override { return _taskSource; }
    CompletionSource<> AnyButtonClickedTask() const override { return _anyButtonClickedTask; }
    void SetStateOnClose(CurrentStoryState state) override { _stateOnClose = state; }
    Task<> CloseDecorationPanel() override;
    void DestroyPanel() override;
    void Frame(Handle<Node> decoration) override;

private:
    void WhenCreated() override;
    void WhenEnabled() override;
    void WhenStarted() override;
    void WhenDestroyed() override;
    Task<> RunTutorial();
    void Feedback(Core::SoundSystem::UISoundType sound);

    Handle<ToggleGroup> _toggleGroup;
    std::vector<Handle<Toggle>> _toggles;
    std::vector<Handle<Image>> icons;
    Handle<Button> applyButton;
    Handle<Node> _tutorialText;
    Handle<Node> _background;
    Handle<Core::ViewSystem::AdLoadingButtonVisual> _adLoadingButtonVisual;

    Inject<IStoryHelperService> _storyHelperService;
    Inject<Core::SoundSystem::ISoundService> _soundService;
    Inject<Core::Vibration::IVibrate> _vibrate;
    CompletionSource<> _taskSource;
    CompletionSource<> _anyButtonClickedTask;
    std::optional<CurrentStoryState> _stateOnClose;

    FIELDS(_toggleGroup, _toggles, icons, applyButton, _tutorialText, _background, _adLoadingButtonVisual);
};

}
