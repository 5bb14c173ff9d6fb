/*
 * Declares the bar's view: the scene parts it draws with, and the state it carries from one update
 * to the next. That state lets a new update stop the old fill, notice a change of story and swap
 * the box's look, and lets a tap hand over the latest rewards.
 */
#pragma once

#include "core/sound/sound_service.h"
#include "core/vibration/vibrate.h"
#include "core/views/view_base.h"
#include "engine/scene/template.h"
#include "engine/text/text.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "game/screens/story/story_progress_bar.h"
#include "runtime/inject.h"

namespace Pelagrin::Game::Screens {

class StoryProgressBarView final : public Core::ViewSystem::View<IStoryProgressBarView> {
public:
    Handle<Node> BoxTransform() const override { return _progressBox; }
    // The progress comes by value because the coroutine reads it again after waiting for the fill,
    // when a caller's own object may be gone.
    Task<> UpdateStatus(std::optional<std::vector<Core::Data::StoryRoadmapRewardData>> rewards,
                        Features::Story::BuildingProgressData progress, Core::Data::StoryType storyType,
                        bool withAnimation, bool isComingSoon) override;
    Components::RewardBoxData GetRewardBoxData() override;

private:
    void WhenCreated() override;
    void WhenShown() override;
    Task<> PlayHide(CancellationToken token) override;
    void UpdateStoryType(Core::Data::StoryType storyType);
    void SetValue(float value, const Features::Story::BuildingProgressData& progress);
    Task<> AnimateTo(float value, Features::Story::BuildingProgressData progress);
    void OnBox();

    Handle<Image> _repairsProgressBarFill;
    Handle<Node> _progressBox;
    Handle<Button> _progressBoxButton;
    Handle<Node> _comingSoonRoot;
    Handle<Node> _mainRoot;
    Handle<Text> _repairsProgressText;
    Handle<Text> _sceneProgress;
    Handle<Text> _comingSoon;
    Handle<Text> _newAdventure;
    Sprite _specialChapterBoxSprite;
    Template _boxWithData;
    Template _specialBoxWithData;

    Core::Data::StoryType _storyType = Core::Data::StoryType::None;
    // Starts as None, so the first update for a real story type sets the bar at once, even when
    // animation is asked for.
    Core::Data::StoryType _previousStoryType = Core::Data::StoryType::None;
    Sprite _defaultStoryBox;
    // Left untouched by a coming-soon update, which returns before storing its rewards.
    std::optional<std::vector<Core::Data::StoryRoadmapRewardData>> _rewards;
    Subscription _boxTap;
    /// Counts updates, so that an animation overtaken by a newer update leaves the bar alone.
    int _updates = 0;
    // Held so that the next update can kill it before it touches the bar.
    Sequence _fill;
    Inject<Core::Vibration::IVibrate> _vibrate;
    Inject<Core::SoundSystem::ISoundService> _soundService;

    // Lists the scene parts, the sprite and the templates; the running state, such as the rewards
    // and the update count, stays out.
    FIELDS(_repairsProgressBarFill, _progressBox, _progressBoxButton, _comingSoonRoot, _mainRoot, _repairsProgressText,
           _sceneProgress, _comingSoon, _newAdventure, _specialChapterBoxSprite, _boxWithData, _specialBoxWithData);
};

}
