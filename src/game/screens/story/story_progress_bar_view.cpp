/*
 * Draws a building's repairs as a fill and a percentage, and passes taps on the reward box to the
 * bar's listeners. Showing the view subscribes to the button and feeds the input through
 * UpdateStatus, which later updates use as well; hiding drops the subscription. Each update stops
 * the fill in progress, then puts up the coming-soon face, sets the new value at once or slides to
 * it.
 */
#include "game/screens/story/story_progress_bar_view.h"

#include "core/views/view_controller.h"
#include "engine/tween/tween.h"
#include "game/features/story/story_purse.h"

namespace Pelagrin::Game::Screens {

using Core::Data::StoryType;
using Features::Story::BuildingProgressData;

namespace {

constexpr float PauseBeforeFill = 0.2f;
constexpr float FillDuration = 0.3f;

// With no repairs to do the bar stays empty, which also avoids dividing by zero. 3 of 4 repairs
// give 0.75, and 5 of 4 are held at 1.
float Share(const BuildingProgressData& progress) {
    return progress.AllRepairs > 0
               ? std::clamp(static_cast<float>(progress.FinishedRepairs) / progress.AllRepairs, 0.f, 1.f)
               : 0.f;
}

}

REGISTER_TYPE(StoryProgressBarView);

void StoryProgressBarView::WhenCreated() {
    _sceneProgress->SetKey("ui/storypage/01");
    _comingSoon->SetKey("ui/newtutorial/05");
    _newAdventure->SetKey("ui/newtutorial/04");
    // Kept before a special story can replace the sprite, as UpdateStoryType puts the default box
    // back from here.
    _defaultStoryBox = _progressBoxButton->GetComponent<Image>()->Sprite;
    SetValue(0, {});
}

void StoryProgressBarView::WhenShown() {
    // A second show without a hide between them must not leave two subscriptions, or one tap would
    // be reported twice.
    _boxTap.Dispose();
    _boxTap = _progressBoxButton->OnClick.Subscribe(this, &StoryProgressBarView::OnBox);
    UpdateStatus(_input->Rewards, _input->Progress, _input->StoryType, true, false);
}

Task<> StoryProgressBarView::PlayHide(CancellationToken) {
    _boxTap.Dispose();
    return {};
}

// A type that is neither special nor default leaves the box's sprite as it was.
void StoryProgressBarView::UpdateStoryType(StoryType storyType) {
    _storyType = storyType;
    const Handle<Image> box = _progressBoxButton->GetComponent<Image>();
    if (storyType == StoryType::Special)
        box->Sprite = _specialChapterBoxSprite;
    else if (storyType == StoryType::Default)
        box->Sprite = _defaultStoryBox;
}

Task<> StoryProgressBarView::UpdateStatus(std::optional<std::vector<Core::Data::StoryRoadmapRewardData>> rewards,
                                          BuildingProgressData progress, StoryType storyType, bool withAnimation,
                                          bool isComingSoon) {
    UpdateStoryType(storyType);
    // The fill on screen belongs to another story, so sliding on from it would mislead; the bar
    // jumps instead.
    if (storyType != _previousStoryType)
        withAnimation = false;
    _previousStoryType = storyType;
    const int update = ++_updates;
    _fill.Kill();
    if (isComingSoon) {
        _mainRoot->SetActive(false);
        _comingSoonRoot->SetActive(true);
        co_return;
    }
    // A normal update brings the bar back, or the coming-soon face would stay over it for good.
    _mainRoot->SetActive(true);
    _comingSoonRoot->SetActive(false);
    _rewards = std::move(rewards);
    _progressBoxButton->Interactable = !_rewards || !_rewards->empty();
    const float value = Share(progress);
    if (!withAnimation) {
        SetValue(value, progress);
        co_return;
    }
    // Bound to the bar, the fill ends quietly when a newer update takes over or the bar is destroyed under it (with
    // the story screen that holds it): only then is the text left alone.
    _fill = Sequence(this)
                .AppendInterval(PauseBeforeFill)
                .Append(Tweens::FillAmount(_repairsProgressBarFill, value, FillDuration).SetEase(Ease::Linear));
    co_await _fill;
    // The percentage changes only here, after the 0.2 pause and the 0.3 fill, so the old text
    // stays while the bar moves.
    if (update == _updates && _repairsProgressText)
        SetValue(value, progress);
}

void StoryProgressBarView::SetValue(float value, const BuildingProgressData& progress) {
    _repairsProgressBarFill->FillAmount = value;
    _repairsProgressText->SetText(Features::Story::ProgressPercentText(progress.FinishedRepairs, progress.AllRepairs));
}

Components::RewardBoxData StoryProgressBarView::GetRewardBoxData() {
    // Every type but the special one takes the default template. An unset template or a failed
    // instantiation gives empty box data.
    const Template& box = _storyType == StoryType::Special ? _specialBoxWithData : _boxWithData;
    if (!box)
        return {};
    const Handle<Components::BoxWithData> made =
        box.Instantiate<Components::BoxWithData>(&_progressBoxButton->GetNode());
    return made ? made->BoxData : Components::RewardBoxData{};
}

void StoryProgressBarView::OnBox() {
    _vibrate->VibrateLight();
    _soundService->PlaySound(Core::SoundSystem::UISoundType::TapAnyButton);
    // Without a rewards value the tap is still reported, with an empty list.
    OnBoxClick.Invoke(_rewards.value_or(std::vector<Core::Data::StoryRoadmapRewardData>{}));
}

}
