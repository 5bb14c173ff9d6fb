#pragma once

#include "core/data/quest_data.h"
#include "core/data/story_types.h"
#include "engine/clips/animator.h"
#include "engine/scene/template.h"
#include "engine/text/text.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "game/features/story/marks/button_anchors.h"
#include "runtime/inject.h"
#include "runtime/signal_bus.h"

namespace Pelagrin::Core::Services {
class ILocalization;
}
namespace Pelagrin::Game::Features::ProgressSystem {
class IEnergyProgress;
class ITicketsProgress;
}
namespace Vantrel::Building {
class IPurse;
}
namespace Pelagrin::Game::Features::EnergyAds::EnergyAdsSignals {
struct PlayAnimation;
}

namespace Pelagrin::Game::Features::Story {

/// The price button over one place still to repair.
class QuestMarkElement final : public Component {
public:
    static constexpr float DEFAULT_SCALE = 1.0f;

    /// The repair's id, the mark, and whether a busy gate drops the tap (a real tap) rather than waits (the
    /// auto-player's press).
    Event<std::string, Handle<QuestMarkElement>, bool> OnClicked;

    Handle<Node> TargetTransform;

    Handle<Node> IconObject() const { return _iconObject; }
    Handle<Animator> QuestAnimator() const { return _animator; }
    Handle<Button> QuestButton() const { return _questButton; }
    const Core::Data::BuildingModeRepairInfo& Info() const { return _buildingModeRepairInfoInfo; }
    bool IsNotificationDotShown() const;

    void Setup(Core::Data::BuildingModeRepairInfo info, Handle<Node> targetTransform);
    Task<> TriggerIdleAfterDelay();
    void UpdateAffordable(int availableCurrency);
    void HideNotificationDot();
    /// A star or ticket lands on the mark.
    void HitEffect();
    void ChangeInteractableState(bool interactable);
    /// Loses its colours while it waits for something else, such as an energy reward, to end.
    void ShowWaiting(bool waiting);
    /// The auto-player's press.
    void ButtonPressed();
    void ButtonPressed(std::string id, bool ignoreBusy);
    Task<> SetActive(bool value, float showDelay);
    Task<> HideQuestButton(bool isActive);
    Task<> AppearanceQuestButton(bool isActive);

private:
    void WhenCreated() override;

    Handle<Node> _iconObject;
    Handle<Button> _questButton;
    Handle<Text> _priceText;
    Handle<Animator> _animator;
    Handle<Node> _notificationDot;
    float _minDelaySeconds = 1;
    float _maxDelaySeconds = 3;
    float _minScale = 0.4f;
    float _maxScale = 1.2f;
    float _duration = 0.11f;
    float _durationPop = 0.15f;
    Curve _appearanceEase = Ease::OutQuad;
    Curve _popEase = Ease::OutQuad;
    std::string _repairInfoId;
    bool _affordableValue = false;
    CancellationToken _ct;
    Tween _hideSequence;
    Tween _showSequence;
    Core::Data::BuildingModeRepairInfo _buildingModeRepairInfoInfo;

    FIELDS(Named("IconObject", _iconObject), _questButton, _priceText, _animator, _notificationDot, _minDelaySeconds,
           _maxDelaySeconds, _minScale, _maxScale, _duration, _durationPop, _appearanceEase, _popEase);
};

/// The floating "not enough" label of the special story.
class QuestMarkNotEnough final : public Component {
public:
    void Localize(std::string localizedText);
    /// Over a point of its canvas, raised by its offset.
    void PlaceAt(Vec2 position);
    Sequence PlayAnimation();

private:
    void WhenCreated() override;

    Handle<Text> _text;
    Handle<CanvasGroup> _fadeGroup;
    Curve _curve = Ease::OutQuad;
    Vec2 _offset{0, 270};
    Handle<Node> _rect;

    FIELDS(_text, _fadeGroup, _curve, _offset);
};

/// The repair marks of a building stage: one price button at the anchor of each repair on offer.
class IQuestMarks : public virtual Object {
public:
    Event<std::string, Handle<QuestMarkElement>, bool> OnPickedRepair;

    /// Destroys the old marks and makes one for each record that is not complete and has an anchor.
    virtual const std::vector<Handle<QuestMarkElement>>&
    UpdateMarks(std::vector<Core::Data::BuildingModeRepairInfo> repairs, Core::Data::StoryType storyType,
                bool enabledOnStart) = 0;
    virtual const std::vector<Handle<QuestMarkElement>>& ButtonsList() const = 0;
    virtual void CloseMarks() = 0;
    /// One mark after the other.
    virtual Task<> SetActiveMarks(bool value, float delayAnimation) = 0;
    virtual void Destroy() = 0;
};

class QuestMarks final : public Component, public IQuestMarks {
public:
    std::vector<ButtonAnchors> Anchors;

    const std::vector<Handle<QuestMarkElement>>& UpdateMarks(std::vector<Core::Data::BuildingModeRepairInfo> repairs,
                                                             Core::Data::StoryType storyType,
                                                             bool enabledOnStart) override;
    const std::vector<Handle<QuestMarkElement>>& ButtonsList() const override { return _buttonsList; }
    void CloseMarks() override;
    Task<> SetActiveMarks(bool value, float delayAnimation) override;
    void Destroy() override;

    /// At a world position; one label at a time.
    Task<> ShowNotEnoughPopup(Vec2 position);
    void UpdateAffordable(int count);
    /// No mark takes a tap, and all are grey, while an energy reward plays.
    void ChangeInteractableState(const EnergyAds::EnergyAdsSignals::PlayAnimation& signal);

private:
    void WhenStarted() override;
    void WhenDestroyed() override;
    void PickRepair(std::string id, Handle<QuestMarkElement> mark, bool ignoreBusy);

    Template _questMarkElement;
    Template _questMarkElementSpecial;
    Handle<Node> _fadeGroup;
    Template _notEnough;
    Inject<Vantrel::Building::IPurse> _purse;
    Inject<SignalBus> _signalBus;
    Inject<Core::Services::ILocalization> _localization;
    Inject<ProgressSystem::IEnergyProgress> _energyProgress;
    Inject<ProgressSystem::ITicketsProgress> _ticketsProgress;
    Tween _sequence;
    std::vector<Handle<QuestMarkElement>> _buttonsList;

    FIELDS(_questMarkElement, _questMarkElementSpecial, _fadeGroup, _notEnough);
};

}
