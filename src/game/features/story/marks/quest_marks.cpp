/*
 * Builds the price marks over a stage's unfinished repairs and keeps them in step with what the
 * player can pay. A tap goes from a mark's button through OnClicked to PickRepair, and leaves as
 * OnPickedRepair. Changes of energy or tickets come the other way: they reach UpdateAffordable,
 * which asks the purse and tells each mark in the shared list. Anchors must be filled before
 * UpdateMarks runs, since a repair is placed by its anchor.
 */
#include "game/features/story/marks/quest_marks.h"
#include "game/features/story/story_view_factory.h"

#include "core/services/localization.h"
#include "core/utilities/screen_fitting.h"
#include "game/features/energy_ads/energy_ads.h"
#include "game/features/progress_system/currency_progress.h"
#include "kits/building/quest_controller.h"
#include "runtime/random.h"

namespace Pelagrin::Game::Features::Story {

REGISTER_TYPE(QuestMarkElement);
REGISTER_TYPE(QuestMarkNotEnough);
REGISTER_TYPE(QuestMarks);

namespace {

constexpr const char* AffordableFlag = "Affordable";

}

void QuestMarkElement::WhenCreated() {
    // The mark's delays and tween waits take this token, which ties them to its lifetime.
    _ct = DestroyToken();
}

bool QuestMarkElement::IsNotificationDotShown() const {
    // HideNotificationDot shrinks the dot but leaves it active, so the scale has to be checked
    // too: a dot at scale 0 counts as hidden.
    return _notificationDot && _notificationDot->IsActiveSelf() && _notificationDot->LocalScale().x > 0.5f;
}

void QuestMarkElement::Setup(Core::Data::BuildingModeRepairInfo info, Handle<Node> targetTransform) {
    _buildingModeRepairInfoInfo = std::move(info);
    TargetTransform = targetTransform;
    _affordableValue = _buildingModeRepairInfoInfo.Affordable;
    _repairInfoId = _buildingModeRepairInfoInfo.ID;

    // Dropping the earlier handler first keeps a repeated Setup from raising OnClicked twice for
    // one tap.
    _questButton->OnClick.Unsubscribe(this);
    _questButton->OnClick.Subscribe(this, [this] { OnClicked.Invoke(_repairInfoId, this, true); });
    if (const Handle<Utilities::ViewFollower> follower = GetComponent<Utilities::ViewFollower>())
        follower->TargetTransform = targetTransform;
    if (_priceText) {
        // A price below 1 shows no number.
        _priceText->SetEnabled(_buildingModeRepairInfoInfo.Price >= 1);
        if (_buildingModeRepairInfoInfo.Price >= 1)
            _priceText->SetText(std::to_string(_buildingModeRepairInfoInfo.Price));
    }
    if (_notificationDot) {
        _notificationDot->SetActive(_buildingModeRepairInfoInfo.Affordable);
        // The dot may have been shrunk to 0 by HideNotificationDot, and activating it alone would
        // leave it invisible.
        _notificationDot->SetLocalScale(1);
    }
    if (_buildingModeRepairInfoInfo.Affordable)
        TriggerIdleAfterDelay();
}

Task<> QuestMarkElement::TriggerIdleAfterDelay() {
    // Each mark draws its own wait, 1 to 3 seconds by default, so marks set up together do not
    // start their idle in unison.
    co_await Delay(Random::Shared().Range(_minDelaySeconds, _maxDelaySeconds), _ct);
    if (_animator)
        _animator->SetBool(AffordableFlag, true);
}

void QuestMarkElement::UpdateAffordable(int availableCurrency) {
    // Having exactly the price is enough: at a price of 3, 3 available shows the dot and 2 hides
    // it.
    _buildingModeRepairInfoInfo.Affordable = availableCurrency >= _buildingModeRepairInfoInfo.Price;
    if (_notificationDot) {
        _notificationDot->SetActive(_buildingModeRepairInfoInfo.Affordable);
        _notificationDot->SetLocalScale(1);
    }
    if (_buildingModeRepairInfoInfo.Affordable)
        TriggerIdleAfterDelay();
}

void QuestMarkElement::HideNotificationDot() {
    if (_notificationDot)
        Tweens::Scale(_notificationDot, 0, 0.2f);
}

void QuestMarkElement::HitEffect() {
    if (!GetNode().IsActive())
        return;
    // Finishes running tweens first, so that a hit landing during another starts from the settled
    // scale, not from halfway. The two yoyo loops go up to 1.04 and back, 0.3 seconds in all.
    Tweens::CompleteAll(&GetNode());
    Tweens::Scale(&GetNode(), 1.04f, 0.15f).SetLoops(2, LoopType::Yoyo);
}

void QuestMarkElement::ChangeInteractableState(bool interactable) {
    if (_questButton)
        _questButton->Interactable = interactable;
}

void QuestMarkElement::ShowWaiting(bool waiting) {
    if (!_questButton)
        return;
    // Only a wait greys the mark: it also turns off its button while it hides, and that must not show.
    _questButton->GreysOut = waiting;
    _questButton->Interactable = !waiting;
}

void QuestMarkElement::ButtonPressed() {
    OnClicked.Invoke(_repairInfoId, this, false);
}

void QuestMarkElement::ButtonPressed(std::string id, bool ignoreBusy) {
    OnClicked.Invoke(std::move(id), this, ignoreBusy);
}

Task<> QuestMarkElement::SetActive(bool value, float showDelay) {
    // A mark already in the wanted state returns at once, without the delay.
    if (GetNode().IsActiveSelf() == value)
        co_return;
    if (showDelay > 0)
        co_await Delay(showDelay, _ct);
    if (value)
        co_await AppearanceQuestButton(true);
    else
        co_await HideQuestButton(false);
    if (value && _affordableValue)
        TriggerIdleAfterDelay();
}

Task<> QuestMarkElement::AppearanceQuestButton(bool isActive) {
    GetNode().SetActive(isActive);
    // Both tweens drive the button's scale, so either one still running would fight the new one.
    // With the default times the button grows to 1 in 0.11 seconds, swells to 1.2 and settles at
    // 1, 0.41 seconds in all; taps are enabled only after that.
    _showSequence.Kill();
    _hideSequence.Kill();
    const Handle<Node> button = &_questButton->GetNode();
    _showSequence = Sequence()
                        .Append(Tweens::Scale(button, DEFAULT_SCALE, _duration).SetEase(_appearanceEase))
                        .Append(Tweens::Scale(button, _maxScale, _durationPop).SetEase(_popEase))
                        .Append(Tweens::Scale(button, DEFAULT_SCALE, _durationPop).SetEase(_popEase));
    co_await _showSequence.Wait(_ct);
    _questButton->Interactable = isActive;
    if (_animator)
        _animator->SetEnabled(isActive);
}

Task<> QuestMarkElement::HideQuestButton(bool isActive) {
    // Taps are switched off before the shrink, and the node only after it, or the shrink would not
    // be seen. The button stays at its smallest scale, from which the next appearance grows.
    _questButton->Interactable = isActive;
    if (_animator)
        _animator->SetEnabled(isActive);
    _showSequence.Kill();
    _hideSequence.Kill();
    _hideSequence = Tweens::Scale(&_questButton->GetNode(), _minScale, _duration).SetEase(_appearanceEase);
    co_await _hideSequence.Wait(_ct);
    GetNode().SetActive(isActive);
}

void QuestMarkNotEnough::WhenCreated() {
    if (_fadeGroup)
        _fadeGroup->Alpha = 0.3f;
    _rect = &GetNode();
}

void QuestMarkNotEnough::PlaceAt(Vec2 position) {
    // The order matters: setting the world position moves the label, so the offset has to be added
    // afterwards, in anchored units.
    _rect->SetPosition(Vec3(position, 0));
    _rect->SetAnchoredPosition(_rect->AnchoredPosition() + _offset);
}

void QuestMarkNotEnough::Localize(std::string localizedText) {
    if (_text)
        _text->SetText(std::move(localizedText));
}

// Call it after PlaceAt, because the rise starts from the current height. The label rises 60 units
// in 1.5 seconds; the fade-out starts at 1.2 and lasts 0.3, so both end together.
Sequence QuestMarkNotEnough::PlayAnimation() {
    const float startY = _rect->AnchoredPosition().y;
    // Owned by the label, so that it plays: a sequence without an owner ends before its first frame.
    return Sequence(this)
        .Insert(0, Tweens::AnchoredMoveY(_rect, startY + 60, 1.5f).SetEase(_curve))
        .Insert(0, Tweens::Fade(_fadeGroup, 1, 0.2f))
        .Insert(1.2f, Tweens::Fade(_fadeGroup, 0.1f, 0.3f));
}

void QuestMarks::WhenStarted() {
    _energyProgress->OnEnergyChanged.Subscribe(this, &QuestMarks::UpdateAffordable);
    _signalBus->Subscribe<EnergyAds::EnergyAdsSignals::PlayAnimation>(this, &QuestMarks::ChangeInteractableState);
    // The special story pays with tickets, which also arrive while its marks are up.
    _ticketsProgress->OnTicketsChanged.Subscribe(this, &QuestMarks::UpdateAffordable);
}

void QuestMarks::WhenDestroyed() {
    _energyProgress->OnEnergyChanged.Unsubscribe(this);
    _signalBus->Unsubscribe<EnergyAds::EnergyAdsSignals::PlayAnimation>(this);
    _ticketsProgress->OnTicketsChanged.Unsubscribe(this);
}

void QuestMarks::ChangeInteractableState(const EnergyAds::EnergyAdsSignals::PlayAnimation& signal) {
    for (const Handle<QuestMarkElement>& mark : _buttonsList) {
        if (mark)
            mark->ShowWaiting(signal.IsPlaying);
    }
}

const std::vector<Handle<QuestMarkElement>>&
QuestMarks::UpdateMarks(std::vector<Core::Data::BuildingModeRepairInfo> repairs, Core::Data::StoryType storyType,
                        bool enabledOnStart) {
    // The returned reference is to the member list, so the next UpdateMarks or CloseMarks changes
    // what the caller holds.
    CloseMarks();
    const Template& mark = storyType == Core::Data::StoryType::Special ? _questMarkElementSpecial : _questMarkElement;
    for (Core::Data::BuildingModeRepairInfo& repair : repairs) {
        if (repair.Complete)
            continue;
        const auto anchor = std::ranges::find(Anchors, repair.ID, &ButtonAnchors::id);
        if (anchor == Anchors.end())
            continue;
        // Made inactive so that the mark is filled in and subscribed before it can show; it stays
        // hidden if `enabledOnStart` is false.
        const Handle<Node> node = mark.InstantiateInactive(_fadeGroup ? _fadeGroup : Handle<Node>(&GetNode()));
        const Handle<QuestMarkElement> element = node->GetComponent<QuestMarkElement>();
        // The record is moved from here, so its id has to be matched to an anchor before this.
        element->Setup(std::move(repair), anchor->anchor);
        element->OnClicked.Subscribe(this, &QuestMarks::PickRepair);
        node->SetActive(enabledOnStart);
        _buttonsList.push_back(element);
    }
    return _buttonsList;
}

void QuestMarks::PickRepair(std::string id, Handle<QuestMarkElement> mark, bool ignoreBusy) {
    OnPickedRepair.Invoke(std::move(id), mark, ignoreBusy);
}

void QuestMarks::CloseMarks() {
    for (const Handle<QuestMarkElement>& mark : _buttonsList) {
        if (mark)
            mark->GetNode().Destroy();
    }
    _buttonsList.clear();
}

Task<> QuestMarks::SetActiveMarks(bool value, float delayAnimation) {
    // Loops over a copy, because the list can be rebuilt or cleared while a mark is awaited.
    // Delays add up: hiding three marks with a delay of 0.1 and the default 0.11 shrink takes
    // about 0.63 seconds.
    for (const Handle<QuestMarkElement>& mark : std::vector(_buttonsList)) {
        if (mark)
            co_await mark->SetActive(value, delayAnimation);
    }
}

void QuestMarks::Destroy() {
    GetNode().Destroy();
}

Task<> QuestMarks::ShowNotEnoughPopup(Vec2 position) {
    // A request made while a label is still playing is dropped, not queued.
    if (_sequence.IsPlaying())
        co_return;
    const Handle<Node> label = _notEnough.Instantiate(&GetNode());
    const Handle<QuestMarkNotEnough> notEnough = label->GetComponent<QuestMarkNotEnough>();
    notEnough->PlaceAt(position);
    notEnough->Localize(_localization->Localize("ui/special/04"));
    const Sequence sequence = notEnough->PlayAnimation();
    _sequence = sequence;
    co_await sequence;
    // The label is a child of this node and may have been destroyed during the wait.
    if (label)
        label->Destroy();
}

void QuestMarks::UpdateAffordable(int) {
    // The count that the events carry is ignored: energy and tickets both lead here, and the purse
    // gives the amount to compare with the prices.
    const int available = _purse->AvailableCurrency();
    for (const Handle<QuestMarkElement>& mark : _buttonsList) {
        if (mark)
            mark->UpdateAffordable(available);
    }
}

REGISTER_STORY_VIEW(IQuestMarks, [](IQuestMarks& marks, const std::any& anchors) {
    // Both casts throw on a mismatch, so the view must be a QuestMarks and the data exactly a
    // vector of ButtonAnchors.
    dynamic_cast<QuestMarks&>(marks).Anchors = std::any_cast<std::vector<ButtonAnchors>>(anchors);
});

}
