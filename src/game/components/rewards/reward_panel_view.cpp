/*
 * Presents rewards out of a wooden box, out of a paper box or as a single picture, then waits for
 * the claim and fades out. With a paper box two strands run together: the flow advances by
 * animation lengths, while the "Boom" event inside the opening animation releases the rewards. The
 * steps are awaited through Await, which throws once the view is destroyed, so no later step
 * touches a dead panel. Data made on the way, such as the panel's own box, is written back into
 * _input, where the later methods read it.
 */
#include "game/components/rewards/reward_panel_view.h"

#include "engine/tween/tween.h"
#include "game/components/rewards/gift_rewards_flight.h"
#include "game/components/rewards/solo_reward.h"
#include "game/components/rewards/wooden_box.h"
#include "game/features/mega_boosters/mega_booster_service.h"
#include "game/popups/screen_fade/screen_fade_popup.h"
#include "runtime/loop.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Components {

using namespace Core::ResourceSystem;
using Core::SoundSystem::UISoundType;

REGISTER_TYPE(RewardPanelView);

namespace {

// Works on a copy, so the input keeps its order. Avatar, coins, energy becomes coins, energy,
// avatar. An avatar without Meta stays in place, since the flight makes no icon for it.
ResourceBundle WithAvatarLast(ResourceBundle bundle) {
    std::vector<ResourceCase>& rewards = bundle.ResourceCases;
    const auto avatar = std::ranges::find(rewards, ResourceType::Avatar, &ResourceCase::ResourceType);
    if (avatar != rewards.end() && avatar->Meta)
        std::rotate(avatar, avatar + 1, rewards.end());
    return bundle;
}

}

// Must run before DescriptionBelowTitle, which compares the description with the text set here.
void RewardPanelView::WhenShown() {
    if (_input->Title.empty())
        _title->SetKey("ui/text/47");
    else
        _title->SetText(_input->Title);
    _title->GetNode().SetActive(_input->NeedTitle);
}

// The words under the title say more than the title, or nothing: a caller that hands in "Your reward" as its
// description would have the panel say it twice.
std::string RewardPanelView::DescriptionBelowTitle() const {
    // A hidden title cannot be repeated, so with NeedTitle false the description stays.
    const bool repeatsTitle = _input->NeedTitle && _input->Description == _title->GetText();
    return repeatsTitle ? std::string() : _input->Description;
}

// The token is left unused: the steps are tied to the view's DestroyToken instead.
Task<> RewardPanelView::PlayShow(CancellationToken) {
    return _input->RewardBoxData.BoxType == BoxType::Wooden ? PresentWoodenBox() : PresentPaperBoxOrSingleReward();
}

Task<> RewardPanelView::PresentWoodenBox() {
    const auto box = _woodenBoxTemplate.Instantiate<RewardViewWoodenBox>(_boxPosition);
    // A wooden box dims the screen whatever NeedBackground says, which is why the controller's
    // cleanup tests for the box type too.
    co_await Await(FadeInBackground());
    _soundService->PlaySound(UISoundType::WoodenBoxOpen);
    _animator->SetTrigger("Show");
    co_await Await(box->Setup(_input));
    co_await Await(AwaitClaim());
    // Not awaited, so the box disappears while the view fades.
    box->PlayDisappearanceAnimation();
    co_await Await(FadeOutView());
}

Task<> RewardPanelView::PresentPaperBoxOrSingleReward() {
    constexpr float SingleRewardSeconds = 0.7f;
    const std::vector<ResourceCase>& rewards = _input->ResourceBundle.ResourceCases;
    // A single reward without a box is shown bare. The box must be made before the handle is read
    // from _input below.
    if (!_input->RewardBoxData.BoxSkeletonGraphics && rewards.size() > 1)
        MakeOwnBox();
    _description->SetText(DescriptionBelowTitle());
    if (_input->NeedBackground)
        co_await Await(FadeInBackground());

    const Handle<SkeletonAnimation> box = _input->RewardBoxData.BoxSkeletonGraphics;
    if (box) {
        co_await Await(StartFlowWithBox());
    } else {
        _animator->SetTrigger("Show");
        SpawnSoloReward(_input->Place);
    }
    if (rewards.size() != 1 || rewards.front().ResourceType != ResourceType::Avatar)
        _particle->Play();
    // StartFlowWithBox returns as the opening animation starts, so this wait gives the rewards
    // time to come out before the claim prompt.
    co_await Wait(box ? box->Duration(BoxAnimations().OpenAnimation) : SingleRewardSeconds);
    // Stops the pulses even if the opening animation raised no "Boom".
    _vibrateCancellationToken.Cancel();

    co_await Await(AwaitClaim());
    // Lent icons must leave before the fade: they sit under _rewardParent, which FadeOutView
    // shrinks to 0, and would be destroyed with the panel.
    ReleaseAdditionalItems();
    if (_input->NeedBackground)
        co_await Await(FadeOutView());
    if (box && !_input->DestroyBoxWithView)
        box->GetNode().SetParent(nullptr);
}

void RewardPanelView::MakeOwnBox() {
    // Replaces the whole box data, so InstantAnimation and the animation set now come from the
    // template, not from the caller.
    _input->RewardBoxData = _boxTemplate.Instantiate<BoxWithData>(_ikRectPosition)->BoxData;
    if (!_input->BoxColorId.empty())
        _boxColorChanger->UpdateBoxSprite(_input->BoxColorId, *_input->RewardBoxData.BoxSkeletonGraphics);
}

Task<> RewardPanelView::StartFlowWithBox() {
    const Handle<SkeletonAnimation> box = _input->RewardBoxData.BoxSkeletonGraphics;
    const BoxAnimationConfigSO& animations = BoxAnimations();
    PlaceBox();
    const Ref<TrackEntry> show = box->SetAnimation(0, animations.ShowAnimation);
    if (_input->CutoutMixDuration)
        show->MixDuration = 0;
    // Subscribed before the opening animation starts, since its event is what releases the
    // rewards.
    box->State().OnEvent.Subscribe(this, &RewardPanelView::OnBoxEvent);

    const float showSeconds = box->Duration(animations.ShowAnimation);
    co_await Wait(showSeconds);
    _animator->SetTrigger("Show");
    if (_input->UseTapToOpen && !_input->RewardBoxData.InstantAnimation) {
        co_await Wait(0.15f);
        // The idle loop is queued behind the show animation and lasts until the tap, when the
        // opening animation replaces it on the same track.
        box->AddAnimation(0, animations.IdleAnimation, true, showSeconds);
        co_await Await(_prompt->AwaitInput(TapPrompt::TapToOpenKey));
    }
    _soundService->PlaySound(UISoundType::PaperBoxOpen);
    // Not awaited: it pulses alongside the opening until "Boom" or the end of that animation.
    StartVibrate();
    box->SetAnimation(0, animations.OpenAnimation);
}

void RewardPanelView::PlaceBox() {
    const RewardBoxData& data = _input->RewardBoxData;
    Node& box = data.BoxSkeletonGraphics->GetNode();
    // The box keeps its place on the screen but not its scale or rotation, so it starts its flight
    // from where it stood.
    box.SetParent(_rewardParent, Keep::World);
    box.SetLocalScale(1);
    box.SetLocalRotation({});
    if (data.BoxIK)
        data.BoxIK->SetPosition(_ikRectPosition->Position());
}

// For a paper box this is the only way to ReleaseRewards, so its opening animation must carry a
// "Boom" event, spelled exactly so.
void RewardPanelView::OnBoxEvent(TrackEntry&, const AnimationEvent& event) {
    if (event.Name != "Boom")
        return;
    ReleaseRewards();
    _vibrateCancellationToken.Cancel();
    _vibrate->VibrateLight();
    _particleExplosion->Play();
}

void RewardPanelView::ReleaseRewards() {
    const std::vector<ResourceCase>& rewards = _input->ResourceBundle.ResourceCases;
    // Counts cases, not icons: two cases of totem pieces still take the flight, although they
    // merge into one icon there. The animations are not awaited; the flow's wait for the opening
    // covers them.
    if (rewards.size() > 1) {
        const auto flight = _roadmapGiftRewardsFlight.Instantiate<StoryRoadmapGiftRewardsFlight>(_rewardParent);
        flight->SpawnRewards(WithAvatarLast(_input->ResourceBundle), _input->AdditionalResources);
        flight->PlayAnimation();
    } else if (rewards.front().ResourceType == ResourceType::NoAds) {
        const auto view = _noAdsSoloReward.Instantiate<NoAdsSoloReward>(_rewardParent);
        view->Setup(rewards.front());
        view->PlayAnimation();
    } else {
        SpawnSoloReward(SoloReward::DefaultPlace);
    }
}

void RewardPanelView::SpawnSoloReward(int place) {
    const auto view = _soloReward.Instantiate<SoloReward>(_rewardParent);
    view->Setup(_input->ResourceBundle.ResourceCases.front(), false, place);
    view->PlayAnimation();
}

Task<> RewardPanelView::StartVibrate() {
    const CancellationSource pulses(_vibrateCancellationToken.Token(), DestroyToken());
    while (!pulses.IsCancelled()) {
        _vibrate->VibrateLight();
        co_await Delay(0.01f, pulses.Token());
    }
    _vibrate->VibrateMedium();
}

Task<> RewardPanelView::AwaitClaim() {
    // Without a tap to claim, the empty task is already complete and the panel goes straight on to
    // close.
    return _input->UseTapToClaim ? _prompt->AwaitInput(TapPrompt::TAP_TO_CONTINUE_KEY) : Task<>();
}

void RewardPanelView::ReleaseAdditionalItems() {
    if (!_input->AdditionalResources)
        return;
    _megaBoosterIconGenerator->MoveToScreenCenter();
    // Goes through all lent icons, including those that the flight's cap left where they were.
    // Keeping the world position avoids a jump.
    for (const AdditionalResourceModel& model : *_input->AdditionalResources)
        model.ResourceItemIcon->GetNode().SetParent(model.Parent, Keep::World);
}

Task<> RewardPanelView::FadeInBackground() {
    return _viewService->Show<Popups::IScreenFadePopup>(Make<Popups::ScreenFadePopupInput>());
}

Task<> RewardPanelView::FadeOutView() {
    _title->SetEnabled(false);
    _description->SetEnabled(false);
    _particle->StopAndClear();
    // Not awaited: the rewards shrink while the dimmer is being hidden.
    Tweens::Scale(_rewardParent, 0, 0.2f);
    return _viewService->HideView<Popups::IScreenFadePopup>();
}

Task<> RewardPanelView::Wait(float seconds) {
    return Await(Delay(seconds, DestroyToken()));
}

Task<> RewardPanelView::Await(Task<> step) {
    // Taken before the await, because the view may be gone when the coroutine resumes; from then
    // on only this local is used. The check afterwards also stops the flow when the step itself
    // finished normally but the view was destroyed meanwhile.
    const CancellationToken gone = DestroyToken();
    co_await WithCancellation(std::move(step), gone);
    gone.ThrowIfCancelled();
}

// Reads the box data at each call, so for the panel's own box it must come after MakeOwnBox.
const BoxAnimationConfigSO& RewardPanelView::BoxAnimations() const {
    const Ref<BoxAnimationConfigSO>& own = _input->RewardBoxData.BoxAnimationConfig;
    return own ? *own : *_defaultBoxAnimationConfig;
}

}
