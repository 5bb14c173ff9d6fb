/*
 * Turns the panel's toggles and apply button into design picks, and puts a rewarded advertisement
 * in front of design 3. SelectDesign prepares toggles and icons, binds the handlers a frame later
 * and then waits for the panel to close. A toggle that goes on reaches ToggleClickHandler, which
 * reports the design or goes through ShowAd first. _imageSelected holds the last accepted design,
 * so a pick that still needs its advertisement can be turned back.
 */
#include "game/features/story/decorations/decoration_panel_controller.h"

#include "core/services/ads_service.h"
#include "core/views/await_rewarded.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/toggle.h"
#include "game/services/analytics/ad_analytic_service.h"
#include "runtime/loop.h"

namespace Pelagrin::Game::Features::Story {

DecorationPanelController::DecorationPanelController(Ref<IDecorationPanel> panel, bool isAdsViewed,
                                                     Ref<Core::Services::IAdsService> adsService,
                                                     Ref<Services::AdAnalyticService> rewardedAnalytics)
    : IsAdsViewed(isAdsViewed), _panel(std::move(panel)), _adsService(std::move(adsService)),
      _rewardedAnalytics(std::move(rewardedAnalytics)) {
    Initialize();
}

void DecorationPanelController::Initialize() {
    if (const Handle<Button> apply = _panel->ApplyButton()) {
        apply->OnClick.Subscribe(this, [this] {
            const Handle<ToggleGroup> group = _panel->GetToggleGroup();
            // Apply is ignored while no toggle is on. Otherwise it completes the task that the
            // panel's closing waits for.
            if (group && group->AnyTogglesOn())
                _panel->TaskSource().TrySet();
        });
    }
    if (IsAdsViewed)
        ShowBadge(false);
    if (const Handle<ToggleGroup> group = _panel->GetToggleGroup())
        group->AllowSwitchOff = false;
    _imageSelected = 1;
    if (!IsAdsViewed && _rewardedAnalytics)
        _rewardedAnalytics->TrackRewardOffer(AdPlace);
}

Task<> DecorationPanelController::SelectDesign(std::vector<DesignEntry> designs, DesignIndex startDesign,
                                               CancellationToken ct) {
    const std::array<Handle<Toggle>, 3> toggles = _panel->Toggles();
    // Design 0 has no toggle, so nothing is preselected and _imageSelected keeps its 1. Design 2
    // would switch on toggles[1].
    if (startDesign != 0) {
        _imageSelected = startDesign;
        if (const Handle<Toggle> toggle = toggles.at(startDesign - 1))
            toggle->SetOn(true);
        if (const Handle<ToggleGroup> group = _panel->GetToggleGroup())
            group->AllowSwitchOff = false;
    }
    const std::array<Handle<Image>, 3> icons = _panel->Icons();
    // Stops at the shorter list: with fewer designs than icons, the remaining icons keep their
    // sprites.
    for (size_t index = 0; index < icons.size() && index < designs.size(); ++index) {
        if (icons[index])
            icons[index]->Sprite = designs[index].Icon;
    }
    ShowBadge(!IsAdsViewed);
    co_await NextFrame(ct);
    // Bound only after the start toggle was switched on, so that change is not taken for a pick by
    // the player.
    BindButtons();
    co_await _panel->CloseDecorationPanel();
}

void DecorationPanelController::BindButtons() {
    const std::array<Handle<Toggle>, 3> toggles = _panel->Toggles();
    for (int index = 0; index < static_cast<int>(toggles.size()); ++index) {
        if (toggles[index])
            toggles[index]->OnValueChanged.Subscribe(this,
                                                     [this, index](bool isOn) { ToggleClickHandler(isOn, index); });
    }
    if (const Handle<Button> apply = _panel->ApplyButton())
        apply->OnClick.Subscribe(this, [this] { _panel->AnyButtonClickedTask().TrySet(); });
}

Task<> DecorationPanelController::ToggleClickHandler(bool isClicked, int index) {
    // A toggle going off is just the other half of a pick; the one going on reports it.
    if (!isClicked)
        co_return;
    if (index == 2 && !IsAdsViewed) {
        // The previous design stays picked until the advertisement has paid for this one.
        if (const Handle<Toggle> previous = _panel->Toggles().at(_imageSelected - 1))
            previous->SetOn(true);
        if (const Handle<Core::ViewSystem::IRewardBadge> badge = _panel->AdLoadingButtonVisual())
            Core::ViewSystem::AnimateRewardStatus(badge, _adsService, AdPlace, _badgeWait.Token());
        // Without a reward the handler ends here: the earlier design stays picked and nothing is
        // reported.
        if (!co_await ShowAd())
            co_return;
        OnAdsViewed.Invoke();
    }
    // Toggles count from 0 and designs from 1, so toggle 2 is reported as design 3.
    _imageSelected = index + 1;
    OnDesignClicked.Invoke(index + 1);
    _panel->AnyButtonClickedTask().TrySet();
}

Task<bool> DecorationPanelController::ShowAd() {
    if (!_adsService->IsRewardedAvailable(AdPlace))
        co_return false;
    const bool rewarded = co_await _adsService->ShowRewarded(AdPlace);
    if (!rewarded)
        co_return false;
    // Set before the toggle goes back on, so a change raised by SetOn passes as a paid pick and
    // does not ask for another advertisement.
    IsAdsViewed = true;
    ShowBadge(false);
    if (const Handle<Toggle> last = _panel->Toggles().at(2))
        last->SetOn(true);
    co_return true;
}

void DecorationPanelController::ShowBadge(bool visible) {
    if (const Handle<Node> badge = _panel->AdBadge())
        badge->SetActive(visible);
}

}
