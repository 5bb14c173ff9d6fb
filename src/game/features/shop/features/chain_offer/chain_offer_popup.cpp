/*
 * Shows a few steps of the chain at a time and runs the popup from opening to closing. The
 * controller makes the view and answers its events, the view keeps the order of the places, and
 * each element draws one step with its rewards, button and lock. A press on the current step sends
 * a claim with a promise; the controller claims a free step at once and a paid one when the shop
 * raises OnChainOfferBought. The view then reloads the steps and moves the top place to the
 * bottom. Rewards claimed meanwhile fly to the counters after closing.
 */
#include "game/features/shop/features/chain_offer/chain_offer_popup.h"

#include <stdexcept>

#include "core/logging/log.h"
#include "core/services/localization.h"
#include "core/sound/sound_service.h"
#include "core/tooltips/tooltip_controller.h"
#include "core/utilities/observable_timer.h"
#include "core/vibration/vibrate.h"
#include "core/views/popup_animator.h"
#include "core/views/view_holder.h"
#include "core/views/view_model.h"
#include "core/views/view_service.h"
#include "engine/clips/animation.h"
#include "engine/clips/animator.h"
#include "engine/render/sprite.h"
#include "engine/scene/template.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/text/text.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/components/rewards/floating_reward.h"
#include "game/components/rewards/reward_panel.h"
#include "game/components/rewards/rewards_extensions.h"
#include "game/features/shop/deal_looks.h"
#include "game/features/shop/resource_flights.h"
#include "game/features/shop/shop_config.h"
#include "game/features/shop/shop_service.h"
#include "game/features/shop/shop_view_factory.h"
#include "runtime/format.h"
#include "runtime/game_clock.h"
#include "runtime/loop.h"
#include "runtime/type_registry.h"
#include "runtime/utf8.h"

namespace Pelagrin::Game::Features::Shop {

using Core::Data::ChainOfferItem;
using Core::Data::ChainOfferReward;
using Core::ResourceSystem::ResourceType;
using Core::SoundSystem::UISoundType;

namespace {

// Coins show the bare number and free lives add the localized word for minutes; other kinds show a
// count, so 500 coins read "500" and 3 bombs "x3".
std::string RewardText(const ChainOfferReward& reward, Core::Services::ILocalization& localization) {
    if (reward.type == ResourceType::FreeLives)
        return std::to_string(reward.amount) + localization.Localize("ui/timer/minutes");
    if (reward.type == ResourceType::Coins)
        return std::to_string(reward.amount);
    return "x" + std::to_string(reward.amount);
}

/// The skin of the chest's skeleton: the pink box keeps the blue look it has always had.
std::string ChestSkin(const std::string& chestId) {
    if (chestId == "box_pink")
        return "blue";
    if (chestId == "box_violet")
        return "purple";
    // Any other id, an empty one included, gets the yellow skin.
    return "yellow";
}

/// The rewards that a step can show on their own; the rest go into its box.
bool ShowsApart(ResourceType type) {
    // SpawnSoloReward throws for a kind outside this list, so such a reward must reach the step
    // inside the box, where the kind is not checked.
    switch (type) {
    case ResourceType::Coins:
    case ResourceType::Bombs:
    case ResourceType::Boomerangs:
    case ResourceType::Gloves:
    case ResourceType::Shuffle:
    case ResourceType::FreeLives:
        return true;
    default:
        return false;
    }
}

// The height of the first place and the distance between places: places 0, 1 and 2 rest at -256,
// -813 and -1370.
constexpr float SlotTop = -256;
constexpr float SlotStep = 557;

}

// One step of the chain, in one of the popup's three places.

void ChainOfferElement::Setup(Callback<> action, int slot, const ChainOfferItem& item) {
    // Stored first, because the calls below read the item for the error text, the button and the
    // lock.
    _item = item;
    _slot = slot;
    if (_hint)
        _hint->SetText(_localization->Localize("ui/chainoffer/03"));
    // Comes before UpdateSprites, which plays the shine on the rewards spawned here when the slot
    // is 0.
    SpawnRewards(item);
    UpdateSprites(slot);
    UpdateButton(std::move(action));
}

void ChainOfferElement::SpawnRewards(const ChainOfferItem& item) {
    ClearRewards();
    std::vector<ChainOfferReward> solo;
    std::vector<ChainOfferReward> boxed;
    for (const ChainOfferReward& reward : item.rewards)
        (reward.isInChest ? boxed : solo).push_back(reward);
    // A crowded step keeps two rewards on their own: of four solo rewards A, B, C and D, A and B
    // stay and C and D go into the box. A step with just three solo rewards keeps them all apart.
    if (item.rewards.size() >= 4 && solo.size() >= 3) {
        boxed.assign(solo.begin() + 2, solo.end());
        solo.resize(2);
    }
    _spawned.clear();
    _box = nullptr;
    // Runs from the last to the first, so for A and B the spawned lists hold B and then A.
    for (auto reward = solo.rbegin(); reward != solo.rend(); ++reward)
        SpawnSoloReward(*reward);
    // Entries without an amount are dropped before the test below, so a box that would hold
    // nothing is not made.
    std::erase_if(boxed, [](const ChainOfferReward& reward) { return reward.amount <= 0; });
    if (!boxed.empty() && _boxPrefab) {
        const Handle<BoxRewardItem> box = _boxPrefab.Instantiate<BoxRewardItem>(_rewardsContainer);
        box->Init(boxed, item.chestId, _vibrate, _soundService);
        box->OnTapGift.Subscribe(this, &ChainOfferElement::OnShowTooltip);
        // Puts the box between the two solo rewards, at the middle of three children. This counts
        // on ClearRewards having detached the children of the previous step.
        if (solo.size() == 2)
            box->GetNode().SetSiblingIndex(1);
        _box = box;
        _spawned.emplace_back(Handle<Node>(&box->GetNode()), boxed);
    }
}

void ChainOfferElement::SpawnSoloReward(const ChainOfferReward& reward) {
    // Throws before anything is instantiated for this reward. During the opening the error passes
    // through the view's Setup to ShowChainOffer, which closes the popup.
    if (!ShowsApart(reward.type))
        throw std::out_of_range(
            Format("The chain offer's step {0} can't show a reward of {1}.", _item.number, reward.type));
    const Handle<TextReward> label = _rewardPrefab.Instantiate<TextReward>(_rewardsContainer);
    label->UpdateIcon(RewardIcon(reward.type));
    label->UpdateText(RewardText(reward, *_localization));
    _spawnedSoloRewards.push_back(label);
    _spawned.emplace_back(Handle<Node>(&label->GetNode()), std::vector<ChainOfferReward>{reward});
}

void ChainOfferElement::OnShowTooltip(Handle<BoxRewardItem> box) {
    std::vector<Core::ResourceSystem::ResourceCase> rewards = box->ChainOfferRewardsInChest();
    // A box whose rewards are none of those flagged for its chest has nothing to list, and an empty bubble is none.
    if (rewards.empty())
        return;
    _tooltips->ShowRewardsTooltip("ChainOfferElement_" + std::to_string(_slot), std::move(rewards),
                                  Handle<Node>(&box->GetNode()), Core::Tooltips::TooltipType::ChainOffer);
}

// A reward of a step on its own.

void TextReward::UpdateIcon(const std::string& sprite) {
    if (_icon)
        _icon->Sprite = Sprite::Find(sprite);
}

void TextReward::UpdateText(const std::string& text) {
    if (!_text)
        return;
    _text->SetText(text);
    // Longer texts get a smaller font: "x10" keeps the size it has, "1000" gets 55 and "100000"
    // gets 45. The length is counted in characters rather than bytes, since the word for minutes
    // is localized.
    if (const int length = Utf8::Length(text); length >= 6)
        _text->FontSize = 45;
    else if (length >= 4)
        _text->FontSize = 55;
}

void TextReward::PlayShineAnimation() {
    if (_shineAnimation && _shineAnimation->HasClip(_shineClip))
        _shineAnimation->Play(_shineClip);
}

// The box of a step.

void BoxRewardItem::Init(std::vector<ChainOfferReward> rewards, const std::string& chestId,
                         Ref<Core::Vibration::IVibrate> vibration, Ref<Core::SoundSystem::ISoundService> soundService) {
    _vibration = std::move(vibration);
    _soundService = std::move(soundService);
    if (_infoButton)
        _infoButton->OnClick.Subscribe(this, &BoxRewardItem::PlayTapFeedback);
    _chainOfferRewards = std::move(rewards);
    UpdateBoxSprite(chestId);
}

void BoxRewardItem::WhenStarted() {
    if (_infoButton)
        _infoButton->OnClick.Subscribe(this, &BoxRewardItem::OnShowTooltip);
}

void BoxRewardItem::PlayTapFeedback() {
    if (_vibration)
        _vibration->VibrateLight();
    if (_soundService)
        _soundService->PlaySound(UISoundType::TapAnyButton);
}

void BoxRewardItem::OnShowTooltip() {
    if (_chest) {
        // The looping idle is queued behind the tap on the same track, so the chest returns to
        // rest when the tap is over.
        _chest->SetAnimation(0, "tap");
        _chest->AddAnimation(0, "idle", true);
    }
    OnTapGift.Invoke(Handle<BoxRewardItem>(this));
    PlayTapFeedback();
}

void BoxRewardItem::UpdateBoxSprite(const std::string& chestId) {
    if (_chest)
        _chest->SetSkin(ChestSkin(chestId));
}

void BoxRewardItem::PlayShineAnimation() {
    if (_shineAnimation && _shineAnimation->HasClip(_shineClip))
        _shineAnimation->Play(_shineClip);
}

// A solo reward that SpawnRewards moved into the box carries no chest flag, so it is left out of
// this list.
std::vector<Core::ResourceSystem::ResourceCase> BoxRewardItem::ChainOfferRewardsInChest() const {
    std::vector<Core::ResourceSystem::ResourceCase> rewards;
    for (const ChainOfferReward& reward : _chainOfferRewards)
        if (reward.isInChest && reward.amount > 0)
            rewards.push_back({reward.type, reward.amount});
    return rewards;
}

// Gives the present position of each spawned node together with its rewards; a box is one entry
// with its whole list. The view reads this before ClearRewards takes the nodes away, and a node
// that is already gone is skipped.
std::vector<std::pair<Vec3, std::vector<ChainOfferReward>>> ChainOfferElement::ShownRewards() const {
    std::vector<std::pair<Vec3, std::vector<ChainOfferReward>>> shown;
    for (const auto& [node, rewards] : _spawned)
        if (node)
            shown.emplace_back(node->Position(), rewards);
    return shown;
}

void ChainOfferElement::ClearRewards() {
    _spawnedSoloRewards.clear();
    if (!_rewardsContainer)
        return;
    // Walks a copy of the list, as detaching a child changes the container's own. Each child is
    // detached before it is destroyed, so that new rewards get their sibling places in an empty
    // container.
    const std::vector<Ref<Node>> children = _rewardsContainer->Children();
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        (*child)->SetParent(nullptr);
        (*child)->Destroy();
    }
}

void ChainOfferElement::UpdateSprites(int slot) {
    // A slot without a colour in _slotColors leaves the foreground as it is.
    if (_foreground && slot >= 0 && slot < static_cast<int>(_slotColors.size())) {
        Color color = _slotColors[static_cast<size_t>(slot)];
        // Brings back full opacity after FadeSprite has taken the foreground down to 0.4.
        color.A = 1;
        _foreground->Color = color;
    }
    // The shine is for the front place alone, the one whose step can be claimed.
    if (slot != 0)
        return;
    for (const Handle<TextReward>& label : _spawnedSoloRewards)
        if (label)
            label->PlayShineAnimation();
    if (_box)
        _box->PlayShineAnimation();
}

void ChainOfferElement::FadeSprite(float seconds) {
    if (_foreground)
        Tweens::Fade(_foreground, 0.4f, seconds);
}

// Returns the button to its resting look and so undoes HideButton, which leaves the button at
// scale 0 and the check at 1. An element that is used again for the next step depends on this.
void ChainOfferElement::UpdateButton(Callback<> action) {
    _action = std::move(action);
    if (_check)
        _check->SetLocalScale(0);
    if (_button) {
        _button->GetNode().SetLocalScale(1);
        _button->GetNode().SetActive(true);
    }
    const bool current = _item.itemState.isCurrent;
    if (_buttonText)
        _buttonText->SetText(_item.itemState.isFree ? _localization->Localize("ui/text/25") : _item.priceString);
    if (_lock) {
        // A shake may still be running; left alive, it would go on turning the lock after the
        // angle is reset.
        Tweens::KillAll(_lock);
        _lock->SetLocalAngle(0);
        _lock->SetActive(!current);
    }
}

// The click handler is attached once and reads _item and _action at the moment of the click, so
// Setup and Refresh can change the step without subscribing again.
void ChainOfferElement::WhenCreated() {
    if (_button)
        _button->OnClick.Subscribe(this, [this] {
            if (_item.itemState.isCurrent)
                _action();
            else
                ShakeLock();
        });
    HideAnimatedErrorText();
}

void ChainOfferElement::WhenStarted() {
    ShowAnimation();
}

Task<> ChainOfferElement::ShowAnimation() {
    // Staggers the entrance by sibling place: the elements at 0, 1 and 2 start after 0, 0.1 and
    // 0.2 seconds. The wait is tied to the element's destroy token.
    co_await Delay(0.1f * static_cast<float>(GetNode().SiblingIndex()), DestroyToken());
    if (_animator)
        _animator->SetTrigger("Show");
}

void ChainOfferElement::ShakeLock() {
    _soundService->PlaySound(UISoundType::TapAnyButton);
    _vibrate->VibrateLight();
    if (_lock) {
        // Each tap restarts the shake from the upright angle, so quick taps don't add up to a
        // lasting tilt.
        Tweens::KillAll(_lock);
        _lock->SetLocalAngle(0);
        Tweens::ShakeRotation(_lock, 0.23f, Vec3(0, 0, 17), 4, 20).SetLoops(2, LoopType::Yoyo);
    }
    // While a hint is running, further taps shake the lock but do not start a second hint over the
    // first.
    if (!_hintRunning)
        AnimateErrorText();
}

Task<> ChainOfferElement::AnimateErrorText() {
    if (!_hint)
        co_return;
    _hintRunning = true;
    // Clears the flag also when the wait below is cancelled.
    const Finally done([this] { _hintRunning = false; });
    _hint->GetNode().SetActive(true);
    _hint->SetAlpha(0);
    _hint->GetNode().SetLocalScale(0.6f);
    Tweens::Fade(_hint, 1, 0.6f);
    Tweens::Scale(Handle<Node>(&_hint->GetNode()), 1, 0.6f);
    // The delay starts together with the 0.6 second fade-in, so the hint stands at full strength
    // for about 2 seconds before it fades out over 1 second.
    co_await Delay(2.6f, DestroyToken());
    co_await Tweens::Fade(_hint, 0, 1);
    // Checked again, because the hint may have been destroyed during the waits.
    if (_hint)
        _hint->GetNode().SetActive(false);
}

void ChainOfferElement::HideAnimatedErrorText() {
    if (!_hint)
        return;
    // Ends a running fade first, as it would otherwise raise the alpha again after it is set to 0.
    Tweens::KillAll(_hint);
    _hint->SetAlpha(0);
    _hint->GetNode().SetActive(false);
}

// The button shrinks, then the check pops up and stays for a moment: 0.11, 0.15 and 0.35 seconds,
// about 0.6 in all. OnPurchase waits for this before it takes the step away.
Task<> ChainOfferElement::HideButton() {
    if (!_button)
        co_return;
    if (_check)
        _check->SetLocalScale(0);
    co_await Tweens::Scale(Handle<Node>(&_button->GetNode()), 0, 0.11f);
    if (!_check)
        co_return;
    co_await Tweens::Scale(_check, 1, 0.15f).SetEase(Ease::OutBack);
    co_await Delay(0.35f, DestroyToken());
}

// The popup.

void ChainOfferView::WhenCreated() {
    if (_loader)
        _loader->SetActive(false);
    if (_closeButton)
        _closeButton->OnClick.Subscribe(this, &ChainOfferView::CompletePopup);
    // _slots holds the places in their order on screen and is rotated by each claim, while
    // _elements keeps its own order. Empty handles are left out.
    for (const Handle<ChainOfferElement>& element : _elements)
        if (element)
            _slots.push_back(element);
}

void ChainOfferView::WhenStarted() {
    _soundService->PlaySound(UISoundType::PopupSwoosh);
    if (Handle<Core::ViewSystem::IPopupAnimator> animator =
            GetComponentInChildren<Core::ViewSystem::IPopupAnimator>(Search::All))
        animator->Show();
}

Task<bool> ChainOfferView::Setup(std::vector<ChainOfferItem> items, std::optional<DateTime> expire) {
    _items = std::move(items);
    _expire = expire;
    if (_expire && _timer) {
        _timer->Setup(TimeBetween(GameClock::UtcNow(), *_expire), _localization.Get());
        _timer->OnTimerExpired.Subscribe(this, &ChainOfferView::CompletePopup);
    }
    // Without a current step or a place to show it in, the answer is false and the controller
    // closes the popup.
    const auto current = std::ranges::find_if(_items, [](const auto& item) { return item.itemState.isCurrent; });
    if (current == _items.end() || _slots.empty())
        co_return false;
    // Step numbers count from 1 and indexes from 0, so step 5 is read at index 4. This needs the
    // list to hold the steps in the order of their numbers, without gaps.
    _nextItemToShowIndex = current->number - 1;
    if (_title)
        _title->SetText(_localization->Localize("ui/chainoffer/01"));
    for (size_t i = 0; i < _slots.size(); ++i) {
        // Asked before each read, as the index may pass the end between two places: with 40 steps
        // and step 39 current, the first two places show 39 and 40, and the third the step at the
        // index that the service answers.
        co_await WrapIndex();
        _slots[i]->Setup({this, &ChainOfferView::OnActionButtonPressed}, static_cast<int>(i),
                         _items[static_cast<size_t>(_nextItemToShowIndex)]);
        _slots[i]->GetNode().SetAnchoredPosition({0, SlotTop - SlotStep * static_cast<float>(i)});
        ++_nextItemToShowIndex;
    }
    co_await NextFrame(DestroyToken());
    co_return true;
}

// Leaves _nextItemToShowIndex inside the list. The list must not be empty, because the upper bound
// of the clamp would then be below 0.
Task<> ChainOfferView::WrapIndex() {
    if (_nextItemToShowIndex < static_cast<int>(_items.size()))
        co_return;
    CompletionSource<int> answer;
    // Somebody has to be subscribed and answer, or the wait below does not end; the controller
    // subscribes before it calls Setup.
    OnLoopStarted.Invoke(answer);
    // An answer outside the list is brought to its nearest end: 50 in a list of 40 steps becomes
    // 39.
    _nextItemToShowIndex = std::clamp(co_await answer.GetTask(), 0, static_cast<int>(_items.size()) - 1);
}

Task<> ChainOfferView::AwaitPlayerInput() {
    // Each wait gets a promise of its own, since one that has been completed would answer at once.
    _closed = {};
    return _closed.GetTask();
}

// Ends the wait in AwaitPlayerInput and leaves the closing to the controller. The close button,
// the end of the countdown and a purchase that calls for a reload come through here.
void ChainOfferView::CompletePopup() {
    _soundService->PlaySound(UISoundType::TapAnyButton);
    _vibrate->VibrateLight();
    _closed.TrySet();
}

void ChainOfferView::ShowLoader(bool value) {
    if (_loader)
        _loader->SetActive(value);
}

void ChainOfferView::ClosePopup() {
    // Also releases AwaitPlayerInput when the popup is closed from outside, as after a purchase
    // that was broken off. TrySet lets this follow a CompletePopup that has already answered.
    _closed.TrySet();
    if (_timer)
        _timer->Dispose();
    Hide();
}

Task<> ChainOfferView::Hide() {
    if (Handle<Core::ViewSystem::IPopupAnimator> animator =
            GetComponentInChildren<Core::ViewSystem::IPopupAnimator>(Search::All))
        co_await animator->Hide();
    // Comes after the hide animation, which needs the node while it plays.
    GetNode().Destroy();
}

void ChainOfferView::OnActionButtonPressed() {
    OnPurchase();
}

// Started without being awaited by OnPurchase, so the rewards float while the step leaves.
Task<> ChainOfferView::FloatRewards(Vec3 position, std::vector<ChainOfferReward> rewards) {
    if (!_floatingRewardPrefab)
        co_return;
    const Handle<Components::FloatingReward> floating =
        _floatingRewardPrefab.Instantiate<Components::FloatingReward>(Handle<Node>(&GetNode()));
    // A reward that can't be drawn costs its animation alone; the error is logged here and does
    // not stop the places from moving.
    try {
        co_await floating->Setup({.CenterWorldPosition = {position.x, position.y}, .ChainOfferRewards = rewards});
    } catch (const std::out_of_range& error) {
        Log::Shop::Warn("A chain offer's reward can't float: {0}", error.what());
    }
    if (floating)
        floating->GetNode().Destroy();
}

void ChainOfferView::SetInteractable(bool value) {
    if (_slotsGroup)
        _slotsGroup->Interactable = value;
}

Task<> ChainOfferView::OnPurchase() {
    // One claim at a time: the flag stays set through the store's answer and the whole animation,
    // so a second press can't claim the same step or rotate _slots halfway.
    if (_claiming)
        co_return;
    _soundService->PlaySound(UISoundType::TapAnyButton);
    _vibrate->VibrateLight();
    const auto current = std::ranges::find_if(_items, [](const auto& item) { return item.itemState.isCurrent; });
    if (current == _items.end() || _slots.empty())
        co_return;
    _claiming = true;
    const Finally done([this] { _claiming = false; });
    // A copy, because _items is replaced further down and the store's answer is awaited in
    // between.
    const ChainOfferItem item = *current;
    CompletionSource<bool> answer;
    OnClaimedReward.Invoke(item, answer);
    // The controller claims a free step without waiting for anything, so only a paid one needs the
    // promise's answer.
    if (!item.itemState.isFree) {
        const bool bought = co_await answer.GetTask();
        // Sets the countdown from the clock again, however long the store took, and does so
        // whether or not the step was bought.
        if (_expire && _timer)
            _timer->UpdateTimer(TimeBetween(GameClock::UtcNow(), *_expire), _localization.Get());
        if (!bought)
            co_return;
    }
    // The claimed step leaves at the top, and comes back at the bottom with the next one. The places may have gone
    // while the store answered, with the popup that held them: the purchase is paid all the same.
    const Handle<ChainOfferElement> moving = _slots.empty() ? Handle<ChainOfferElement>() : _slots.front();
    if (!moving)
        co_return;
    SetInteractable(false);
    for (const auto& [position, rewards] : moving->ShownRewards())
        FloatRewards(position, rewards);
    for (const Handle<ChainOfferElement>& element : _slots)
        if (element)
            element->HideAnimatedErrorText();
    co_await moving->HideButton();
    if (!moving)
        co_return;
    // Taken out before the others move up, so _slots.size() below counts the places that remain: 2
    // of 3.
    _slots.erase(_slots.begin());
    for (const Handle<ChainOfferElement>& element : _slots)
        if (element)
            element->FadeSprite(0.2f);
    co_await Tweens::Scale(Handle<Node>(&moving->GetNode()), 0, 0.2f);
    if (!moving)
        co_return;
    // The old rewards go while the element is still at scale 0, so they are not seen when the next
    // line restores its size.
    moving->ClearRewards();
    moving->GetNode().SetLocalScale(1);
    // With two places remaining this is -2082, below the last resting place at -1370, so the
    // element slides in from beneath.
    moving->GetNode().SetAnchoredPosition({0, -SlotStep * static_cast<float>(_slots.size()) - 968});
    // The steps changed in place: take their states as they are now.
    _items = _service->GetChainOfferItems();
    // Follows the reload, so the index is checked against the list that Setup reads from just
    // below.
    co_await WrapIndex();
    if (!moving)
        co_return;
    _slots.push_back(moving);
    moving->Setup({this, &ChainOfferView::OnActionButtonPressed}, static_cast<int>(_slots.size()) - 1,
                  _items[static_cast<size_t>(_nextItemToShowIndex)]);
    ++_nextItemToShowIndex;
    std::vector<Task<>> moves;
    for (size_t i = 0; i < _slots.size(); ++i) {
        const Handle<ChainOfferElement>& element = _slots[i];
        if (!element)
            continue;
        // The elements that stayed still hold copies from before the claim. They are matched by
        // step number and refreshed, which opens the lock of the step that has become current; a
        // step that is not in the list keeps its old state.
        const auto shown = std::ranges::find(_items, element->Item().number, &ChainOfferItem::number);
        if (shown != _items.end())
            element->Refresh(*shown);
        // Gives each place its colour, and the step that has arrived at the top its shine.
        element->UpdateSprites(static_cast<int>(i));
        moves.push_back(
            Tweens::AnchoredMoveY(Handle<Node>(&element->GetNode()), SlotTop - SlotStep * static_cast<float>(i), 0.4f)
                .SetEase(Ease::OutCubic)
                .Wait());
    }
    // Input comes back after the 0.4 second moves are over, with the places at rest.
    co_await WhenAll(moves);
    SetInteractable(true);
}

// Updates the state, the price and the lock without spawning the rewards again. _action is copied
// into the call, so it can safely be moved back into the same field.
void ChainOfferElement::Refresh(const ChainOfferItem& item) {
    _item = item;
    UpdateButton(_action);
}

void ShrinkToFit::LateUpdate() {
    const Node* parent = GetNode().Parent();
    if (!parent)
        return;
    const float height = GetNode().Size().y;
    const float room = parent->Size().y - 2 * Margin;
    // A node 1000 high with 800 of room is scaled to 0.8, and with 200 of room it stops at 0.3.
    // With enough room, or with no height yet, the scale is 1.
    const float scale = height > 0 && room < height ? std::max(room / height, 0.3f) : 1.f;
    // Writes the scale only when it differs noticeably, so a settled layout is not touched on each
    // frame.
    if (std::abs(GetNode().LocalScale().x - scale) > 1e-3f)
        GetNode().SetLocalScale(scale);
}

REGISTER_TYPE(ShrinkToFit);
REGISTER_TYPE(ChainOfferElement);
REGISTER_TYPE(BoxRewardItem);
REGISTER_TYPE(TextReward);
REGISTER_TYPE(ChainOfferView);

// The flow of the popup.

ChainOfferController::ChainOfferController() {
    // Lasts as long as the controller rather than the popup, because a step can be granted while
    // no popup is open. Dispose takes it back.
    _shopService->OnChainOfferBought.Subscribe(this, &ChainOfferController::ProcessPurchase);
}

void ChainOfferController::SetActiveGameplayRoot(bool isActive) {
    if (Handle<Node> gameplay = _viewHolder->Gameplay())
        gameplay->SetActive(isActive);
}

Task<> ChainOfferController::ShowChainOffer(CancellationToken ct) {
    // Steps owed from an ended window are settled first, and the chain itself is not opened in the
    // same call.
    if (_service->NeedToShowUnclaimedFlow()) {
        co_await ShowUnclaimedFlow();
        co_return;
    }
    if (_view)
        co_return;
    _view = co_await _shopViewFactory->MakeChainOfferView();
    if (!_view)
        co_return;
    const Handle<IChainOfferView> view = _view;
    view->OnClaimedReward.Subscribe(this, [this, ct](ChainOfferItem item, CompletionSource<bool> answer) {
        OnClaimedReward(std::move(item), std::move(answer), ct);
    });
    view->OnLoopStarted.Subscribe(this,
                                  [this](CompletionSource<int> answer) { answer.TrySet(_service->GetCycledId()); });
    bool ready = false;
    try {
        ready = co_await view->Setup(_service->GetChainOfferItems(), _service->TimeExpire());
    } catch (...) {
        // A step that can't be shown ends the opening with its error, and takes the half-made popup with it.
        if (view)
            view->ClosePopup();
        _view = nullptr;
        throw;
    }
    // The view is tested again before closing, since it may have gone during the setup.
    if (!ready || ct.IsCancelled()) {
        if (view)
            view->ClosePopup();
        _view = nullptr;
        co_return;
    }
    {
        SetActiveGameplayRoot(false);
        // Brings the gameplay back however the wait ends. It also clears _view before the flight
        // below, so a reward claimed from then on flies at once instead of waiting in
        // _claimedWhileOpen.
        const Finally back([this] {
            SetActiveGameplayRoot(true);
            _view = nullptr;
        });
        if (view) {
            co_await view->AwaitPlayerInput();
            if (view)
                view->ClosePopup();
        }
    }
    // The list is emptied as it is handed over, so the next popup starts with none of these
    // rewards and they don't fly twice.
    co_await FlyToCounters(std::exchange(_claimedWhileOpen, {}));
}

// Called after ClaimReward and concerned with the flight to the counters alone: it is put off
// while the popup is open and starts at once otherwise.
void ChainOfferController::Claimed(const std::vector<ChainOfferReward>& rewards) {
    if (_view)
        _claimedWhileOpen.insert(_claimedWhileOpen.end(), rewards.begin(), rewards.end());
    else
        FlyToCounters(rewards);
}

Task<> ChainOfferController::FlyToCounters(std::vector<ChainOfferReward> rewards) {
    co_await _shopViewFactory->FlyToStatusBar(Components::RewardsExtensions::ToResourceBundle(rewards));
}

Task<> ChainOfferController::OnClaimedReward(ChainOfferItem item, CompletionSource<bool> answer, CancellationToken ct) {
    if (item.itemState.isFree) {
        _service->ClaimReward(item);
        Claimed(item.rewards);
        answer.TrySet(true);
        co_return;
    }
    // A step that is bought is claimed when the shop grants it, in `ProcessPurchase`.
    PurchaseOutcome outcome = PurchaseOutcome::NotBought;
    try {
        // The purchase flow is told not to settle the coupon, because ProcessPurchase does that
        // itself once the step is claimed.
        outcome = co_await _purchaseFlow->Buy(
            _view, item.dealId,
            {.OpenType = Services::AnalyticsOpenType::SelfOpened, .SourceWindow = SourceWindow, .SettlesCoupon = false},
            ct);
    } catch (const OperationCancelled&) {
        // The view waits on this promise with its claiming flag set. Answering before the error
        // goes on lets it finish and take presses again.
        answer.TrySet(false);
        throw;
    }
    if (outcome == PurchaseOutcome::BrokenOff) {
        // The popup goes, and its flow with it.
        if (_view)
            _view->ClosePopup();
        SetActiveGameplayRoot(true);
    }
    // Any outcome but Bought answers false, and the view then leaves its places as they are. A
    // reload closes the popup after that answer, so the waiting claim is released first.
    answer.TrySet(outcome == PurchaseOutcome::Bought);
    if (outcome == PurchaseOutcome::MustReload && _view)
        _view->CompletePopup();
}

// Driven by the shop's event and not by the popup's answer, so a step is claimed also when the
// popup has gone in the meantime.
void ChainOfferController::ProcessPurchase(const ChainOfferItem& item) {
    _service->ClaimReward(item);
    Claimed(item.rewards);
    _shopService->SettleCoupon();
}

// The window may count as owing while nothing is owed (a free step that no purchase unlocked is current): then no
// panel shows an empty reward, and the ended window is cleared all the same.
Task<> ChainOfferController::ShowUnclaimedFlow() {
    // Taken before AddUnclaimedPaidRewards settles the steps, after which they are no longer owed;
    // this list then feeds both the panel and the flight.
    const std::vector<ChainOfferReward> rewards = _service->GetAggregatedUnpaidRewards();
    if (rewards.empty()) {
        _service->AddUnclaimedPaidRewards();
        co_return;
    }
    SetActiveGameplayRoot(false);
    {
        const Finally back([this] { SetActiveGameplayRoot(true); });
        // When a reward panel is already on screen no second one is opened, and the rewards are
        // granted all the same.
        if (!_viewService->IsShown<Components::IRewardPanelView>()) {
            auto input = Make<Components::RewardPanelInput>(
                Core::ResourceSystem::ResourceBundle{Components::RewardsExtensions::ToResourceBundle(rewards)},
                _localization->Localize("ui/chainoffer/01"));
            co_await _viewService->Show<Components::IRewardPanelView>(input);
        }
    }
    // Follows the panel, so an error while showing it leaves the steps owed for the next opening.
    _service->AddUnclaimedPaidRewards();
    co_await FlyToCounters(rewards);
}

void ChainOfferController::Dispose() {
    _shopService->OnChainOfferBought.Unsubscribe(this);
}

}
