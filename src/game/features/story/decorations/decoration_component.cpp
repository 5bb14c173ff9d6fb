/*
 * Lets the player hold a decoration to open its design panel, and keeps the picked design in the
 * saved progress. A press starts a timed wait for its finger; when the time is up, Held leads
 * through OnDecorationHeld to RunSelection, which SelectDesign also enters directly. While
 * RunSelection waits for the panel, picks come back through DesignClicked, which saves and
 * animates them. Animation goes through virtual methods, so that MultipleDecorationComponent can
 * drive several animators in place of one.
 */
#include "game/features/story/decorations/decoration_component.h"

#include "core/services/ads_service.h"
#include "game/features/progress_system/player_progress.h"
#include "game/features/story/decorations/decoration_panel_controller.h"
#include "game/features/story/marks/marks_controller.h"
#include "game/features/story/story_screen_flow.h"
#include "game/features/story/story_view_factory.h"
#include "game/services/analytics/ad_analytic_service.h"
#include "runtime/loop.h"

namespace Pelagrin::Game::Features::Story {

namespace {

/// The input reports no finger ids: a press and its release are one finger's.
constexpr int PointerId = 0;

}

void DecorInteraction::OnPressed(int pointerId) {
    // A second press without a release between them restarts the hold. The old entry has to be
    // erased, because emplace would leave it in place and the new wait would get its cancelled
    // token.
    if (const auto found = _fingers.find(pointerId); found != _fingers.end()) {
        found->second.Dispose();
        _fingers.erase(found);
    }
    const HoldStatus& status = _fingers.emplace(pointerId, HoldStatus(pointerId)).first->second;
    // Not awaited: the wait runs on after the press has been handled, and the token is what ends
    // it early.
    WaitHold(status.Token());
}

void DecorInteraction::OnReleased(int pointerId) {
    const auto found = _fingers.find(pointerId);
    if (found == _fingers.end())
        return;
    found->second.Cancel();
    found->second.Dispose();
    _fingers.erase(found);
}

Task<> DecorInteraction::WaitHold(CancellationToken token) {
    try {
        co_await Delay(_holdDuration, token, TimeKind::Scaled, Phase::Update);
    } catch (const OperationCancelled&) {
        // With a hold of 0.5 seconds, letting go after 0.3 cancels the delay and ends here, so
        // Held is not raised.
        co_return;
    }
    Held.Invoke();
}

DecorationComponent::DesignPanelEventScope::DesignPanelEventScope(DecorationComponent& owner,
                                                                  const Ref<DecorationPanelController>& controller)
    : _subscription(
          controller->OnDesignClicked.Subscribe(&owner, [&owner](int index) { owner.DesignClicked(index); })) {}

DecorationComponent::DesignPanelEventScope::~DesignPanelEventScope() {
    _subscription.Dispose();
}

void DecorationComponent::WhenInjected() {
    // An interaction from an earlier injection is unhooked before it is replaced, so its holds no
    // longer reach this component.
    if (_interaction)
        _interaction->Held.Unsubscribe(this);
    _interaction = Make<DecorInteraction>(m_holdDuration);
    _interaction->Held.Subscribe(this, &DecorationComponent::OnDecorationHeld);
    // Loading comes first, because the reset shows whatever DesignIndex holds by then.
    Load();
    ResetAnimator();
}

void DecorationComponent::WhenDestroyed() {
    // An open panel goes with its decoration: nothing would be left for it to dress.
    if (_panel)
        _panel->DestroyPanel();
}

void DecorationComponent::PointerDown(const PointerEvent&) {
    _interaction->OnPressed(PointerId);
}

void DecorationComponent::PointerUp(const PointerEvent&) {
    _interaction->OnReleased(PointerId);
}

// Sliding off counts as a release. A release that follows finds no entry for the finger and does
// nothing.
void DecorationComponent::PointerExit(const PointerEvent&) {
    _interaction->OnReleased(PointerId);
}

void DecorationComponent::Load() {
    const Core::Data::DecorationSaveData data = _progress->GetDecorationSaveData(m_id, true);
    _unlocked = data.m_unlocked;
    DesignIndex = data.m_design;
    IsAdsViewed = data.IsAdsViewed;
}

// Writes all three values together, so whoever changes one of them also saves the other two as
// they stand.
void DecorationComponent::Save() {
    _progress->SetDecorationSaveData(
        m_id, {.m_unlocked = _unlocked, .m_design = DesignIndex, .IsAdsViewed = IsAdsViewed}, true);
}

void DecorationComponent::Unlock() {
    if (_unlocked)
        return;
    _unlocked = true;
    Save();
}

// Saves the design when it is picked, not when it is applied, and starts the build-up without
// waiting for its end.
void DecorationComponent::SetDesign(Story::DesignIndex index) {
    DesignIndex = index;
    Save();
    UpdateAnimator();
}

void DecorationComponent::ResetAnimator() {
    if (m_animator)
        m_animator->Reset(DesignIndex);
}

Task<> DecorationComponent::UpdateAnimator() {
    if (m_animator)
        return m_animator->Animate(DesignIndex);
    return {};
}

Task<> DecorationComponent::AnimateOnSelected(AudioClip clip) {
    if (m_animator)
        return m_animator->AnimateOnSelected(AudioSource, std::move(clip));
    return {};
}

// The order is part of the contract: design n sits at position n - 1.
std::vector<DesignEntry> DecorationComponent::EnumerateDesigns() const {
    return {{m_design1.m_icon, m_design1.AudioClip},
            {m_design2.m_icon, m_design2.AudioClip},
            {m_design3.m_icon, m_design3.AudioClip}};
}

// Shows the bare look without a build-up. Nothing is saved here, but a later Save would store the
// 0.
void DecorationComponent::SetDesign0() {
    DesignIndex = 0;
    ResetAnimator();
}

// Unlike SetDesign, this changes only what is shown and leaves the saved design alone.
void DecorationComponent::TryDesign(Story::DesignIndex index) {
    DesignIndex = index;
    UpdateAnimator();
}

void DecorationComponent::OnDecorationHeld() {
    // A hold while the panel is open, or a locked decoration, opens nothing.
    if (!_unlocked || _isSelecting)
        return;
    // Read before the panel opens, because an enabled panel sets the story to WaitingDecorInput
    // and the earlier state would be lost.
    const std::optional<CurrentStoryState> before =
        _storyHelperService ? std::optional(_storyHelperService->CurrentState()) : std::nullopt;
    RunSelection({}, before);
}

// Passes no state to return to, so the marks and the story screen stay as they are and the panel
// closes into PlayingRepair.
Task<> DecorationComponent::SelectDesign(CancellationToken ct) {
    return RunSelection(std::move(ct), std::nullopt);
}

Task<> DecorationComponent::RunSelection(CancellationToken ct, std::optional<CurrentStoryState> stateOnClose) {
    _isSelecting = true;
    // Runs on every way out, a cancelled wait included; otherwise _isSelecting would stay set and
    // later holds would be ignored.
    Finally selecting([this] {
        _isSelecting = false;
        _panel = {};
    });
    // Every selection starts from design 1, whatever was chosen before.
    SetDesign(1);
    // Opened by a hold, the panel stands over a stage whose marks are up: none is bought while a design is chosen.
    const bool hidesMarks = stateOnClose.has_value() && _marksController;
    if (hidesMarks)
        _marksController->SetActiveMarks(false);
    // Set up ahead of the waits below, so the marks come back even when the selection ends early.
    Finally marks([this, hidesMarks] {
        if (hidesMarks && _marksController)
            _marksController->SetActiveMarks(true);
    });
    // So does the story screen, whose buttons the panel would half cover; it comes back once a design is chosen.
    const bool hidesScreen = stateOnClose.has_value() && _storyScreen;
    if (hidesScreen)
        co_await _storyScreen->CloseStoryScreen();
    const Ref<IDecorationPanel> panel = co_await _viewFactory->MakeDecorationPanel();
    if (stateOnClose)
        panel->SetStateOnClose(*stateOnClose);
    panel->Frame(&GetNode());
    _panel = panel.Get();
    _controller = Make<DecorationPanelController>(panel, IsAdsViewed, AdsService.Get(), RewardedAnalytics.Get());
    _controller->IsAdsViewed = IsAdsViewed;
    // Picks reach DesignClicked only while this object lives, so it has to exist before the wait
    // for the panel begins.
    const DesignPanelEventScope picks(*this, _controller);
    CompletionSource<> selected;
    StartedSelecting.Invoke(selected);
    co_await _controller->SelectDesign(EnumerateDesigns(), DesignIndex, ct);
    const std::vector<DesignEntry> designs = EnumerateDesigns();
    // Picks have changed DesignIndex while the panel was open, so the clip is looked up only now:
    // design 3 takes designs[2], design 0 an empty clip.
    const AudioClip clip = DesignIndex >= 1 && DesignIndex <= 3 ? designs[DesignIndex - 1].AudioClip : AudioClip();
    selected.TrySet();
    if (hidesScreen && _storyScreen)
        _storyScreen->ShowStoryScreen();
    // _isSelecting is still set here, so a hold during the confirmation does not open a second
    // panel.
    co_await WithCancellation(AnimateOnSelected(clip), ct);
}

void DecorationComponent::DesignClicked(int index) {
    // Taken over before SetDesign, whose Save then stores the watched advertisement together with
    // the design it paid for.
    IsAdsViewed = _controller->IsAdsViewed;
    SetDesign(index);
}

void MultipleDecorationComponent::ResetAnimator() {
    for (const Ref<IDecorAnimator>& animator : m_animators) {
        if (animator)
            animator->Reset(DesignIndex);
    }
}

// Starts all animators before anything is awaited, so they play side by side; the returned task
// ends when the last one has finished.
Task<> MultipleDecorationComponent::UpdateAnimator() {
    std::vector<Task<>> all;
    for (const Ref<IDecorAnimator>& animator : m_animators) {
        if (animator)
            all.push_back(animator->Animate(DesignIndex));
    }
    return WhenAll(std::move(all));
}

Task<> MultipleDecorationComponent::AnimateOnSelected(AudioClip clip) {
    std::vector<Task<>> all;
    // One sound for all of them.
    bool first = true;
    for (const Ref<IDecorAnimator>& animator : m_animators) {
        // An empty slot does not use up the sound: if slot 0 is empty, the animator in slot 1 gets
        // the audio source and later ones get an empty handle.
        if (!animator)
            continue;
        all.push_back(animator->AnimateOnSelected(first ? AudioSource : Handle<Pelagrin::AudioSource>(), clip));
        first = false;
    }
    return WhenAll(std::move(all));
}

REGISTER_TYPE(DecorationComponent, OPERATION(EditorUnlock), OPERATION(SetDesign0), OPERATION(SetDesign1),
              OPERATION(SetDesign2), OPERATION(SetDesign3));
REGISTER_TYPE(MultipleDecorationComponent);

}
