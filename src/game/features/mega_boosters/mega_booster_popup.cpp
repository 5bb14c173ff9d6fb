/*
 * Decides when the totem's popup opens and with which introduction, then drives it until it
 * closes. The rule checks the feature, the parts, the tutorial flags and the streak, puts the
 * chosen type into an input and hands it to the view service. The controller reads that input in
 * StartFlow, fetches the totem's controllers from the service and either waits for the close
 * button or, for a puzzle reward, plays the reveal and ends by itself. The two share no fields;
 * the input, the service's records and the icon generator link them. The installers at the end
 * register everything.
 */
#include "game/features/mega_boosters/mega_booster_popup.h"

#include "core/extensions/container_extensions.h"
#include "core/sound/sound_service.h"
#include "core/vibration/vibrate.h"
#include "core/views/view_controller.h"
#include "core/views/view_holder.h"
#include "core/views/view_service.h"
#include "engine/assets/assets.h"
#include "engine/ui/button.h"
#include "game/features/mega_boosters/mega_booster_model.h"
#include "game/features/mega_boosters/mega_booster_service.h"
#include "game/installers/installer_registry.h"
#include "puzzle/api/level_services.h"
#include "runtime/loop.h"

namespace Pelagrin::Game::Features::MegaBoosters {

using Core::ViewSystem::IViewService;
using IntroductionType = MegaBoosterPopupIntroductionType;

namespace {

class MegaBoosterPopupRuleImpl final : public MegaBoosterPopupRule {
public:
    // Goes through the introductions in a fixed order and starts the first one that is due. While
    // the popup is already open no branch runs, so no tutorial flag is used up for an introduction
    // that was not started.
    void StartFlowAsMainScreenButton() override {
        if (!_service->IsFeatureEnabled())
            return;
        const Ref<MegaBoosterPartsController> parts = _service->GetMegaBoosterPartsController(MegaBoosterType::Totem);
        const Ref<MegaBoosterTutorialController> tutorial =
            _service->GetMegaBoosterTutorialController(MegaBoosterType::Totem);
        if (!parts || !tutorial)
            return;
        const int level = _levels->GetMahjongLevel();
        // Means that the unlock level has been reached: with an unlock level of 10, level 9 gives
        // 10 < 10 and stays locked, level 10 gives 10 < 11 and unlocks. A locked player still gets
        // the popup, through the None case at the end.
        const bool unlocked = _service->GetUnlockAfterLevel() < level + 1;
        const bool allOpen = parts->IsOpen();
        const bool noneOpen = parts->OpenPartsCount() == 0;
        if (unlocked) {
            if (!tutorial->CollectingInfoPanelWasShown() && !IsOpen()) {
                Start(IntroductionType::ShowCollectingInfoPanel);
                tutorial->SetCollectingInfoPanelWasShown(true);
                // Settles the hint too: the collecting panel is shown with its highlight on, so
                // closing it already outlines the part opened last, if there is one.
                tutorial->SetHintFirstPartOfBoosterWasShown(true);
                return;
            }
            if (!noneOpen && !allOpen && !tutorial->HintFirstPartOfBoosterWasShown() && !IsOpen()) {
                Start(IntroductionType::HintFirstPartOfBooster);
                tutorial->SetHintFirstPartOfBoosterWasShown(true);
                return;
            }
            if (allOpen && !tutorial->StreakInfoPanelWasShown() && !IsOpen()) {
                Start(IntroductionType::ShowStreakInfoPanel);
                tutorial->SetStreakInfoPanelWasShown(true);
                return;
            }
        }
        if (!IsOpen())
            Start(IntroductionType::None);
    }

    Task<> StartFlowAsPuzzleReward() override {
        if (!_service->IsFeatureEnabled())
            co_return;
        // With no new piece there is nothing to reveal, and no popup comes up to take the screen's parts away.
        const Ref<MegaBoosterPartsController> parts = _service->GetMegaBoosterPartsController(MegaBoosterType::Totem);
        if (!parts || !parts->NeedIntroduceNewPart())
            co_return;
        // The icon loses its shine and is scaled first. Only then does the popup open, whose
        // puzzle view takes over the same icon and destroys it once the piece starts to play.
        co_await _iconGenerator->HideShine();
        co_await Show(IntroductionType::ShowPuzzleProgress);
    }

    Task<> TryStartTotemActivationFlow() override {
        if (!_service->IsFeatureEnabled())
            co_return;
        const Ref<MegaBoosterStreakController> streak =
            _service->GetMegaBoosterStreakController(MegaBoosterType::Totem);
        if (!streak || !streak->CanActivate() || streak->GetActivationShownStatus())
            co_return;
        // The task is kept and awaited last, so that the mark and the event do not have to wait
        // until the player closes the popup.
        Task<> popup = Show(IntroductionType::ShowActivationAnimation);
        streak->MarkActivationShownForCurrentStreak();
        OnActivationAnimationStart.Invoke();
        co_await popup;
    }

private:
    bool IsOpen() const { return _views->IsCreatedOrShown<IMegaBoosterPopupView>(); }

    Task<> Show(IntroductionType type) {
        auto input = Make<MegaBoosterPopupInput>();
        input->IntroductionType = type;
        return _views->Show<IMegaBoosterPopupView>(input);
    }

    // Drops the task, so the caller goes on without waiting for the popup to close.
    void Start(IntroductionType type) { Show(type); }

    Inject<IViewService> _views;
    Inject<IMegaBoosterService> _service;
    Inject<::Mahjong::API::ILevelNumberProvider> _levels;
    Inject<IMegaBoosterIconGenerator> _iconGenerator;
};

class MegaBoosterPopupController final : public Core::ViewSystem::ViewController<IMegaBoosterPopupView> {
public:
    // Needs all three controllers. If one is missing the flow ends before the observer exists,
    // which is why Dispose checks for it.
    Task<> StartFlow() override {
        _parts = _service->GetMegaBoosterPartsController(MegaBoosterType::Totem);
        _streak = _service->GetMegaBoosterStreakController(MegaBoosterType::Totem);
        _charger = _service->GetMegaBoosterChargerController(MegaBoosterType::Totem);
        if (!_parts || !_streak || !_charger)
            co_return;
        _observer = New<MegaBoosterChargerObserver>(_charger);
        _observer->Start();
        // Gameplay stays off until StopFlow turns it on again. The handle is checked in both
        // places because there may be no gameplay to switch.
        if (const Handle<Node> gameplay = _viewHolder->Gameplay())
            gameplay->SetActive(false);
        switch (_input->IntroductionType) {
        // These three share one flow. The hint differs by a flag that UpdatePuzzleStatus derives
        // from the input, the activation by the clip that the view picks for its showing.
        case IntroductionType::None:
        case IntroductionType::HintFirstPartOfBooster:
        case IntroductionType::ShowActivationAnimation:
            co_await StartDefaultFlow();
            break;
        case IntroductionType::ShowPuzzleProgress:
            if (!_parts->NeedIntroduceNewPart())
                co_return;
            // The reveal ends by itself and does not subscribe to the buttons, so a tap on the
            // close button would not reach OnExit.
            _view->SetActiveCloseButton(false);
            co_await StartIntroduceFlow();
            // Comes after the animation: until the reveal has run to its end, NeedIntroduceNewPart
            // stays true and the part can still be introduced.
            _parts->MarkAsIntroduced();
            break;
        case IntroductionType::ShowCollectingInfoPanel:
            _view->MegaBoosterInfoPopupView()->Show(true);
            co_await StartDefaultFlow();
            break;
        case IntroductionType::ShowStreakInfoPanel:
            _view->MegaBoosterInfoPopupView()->Show(false);
            co_await StartDefaultFlow();
            break;
        default:
            throw std::out_of_range("The totem's popup has no such introduction");
        }
    }

    Task<> StopFlow() override {
        // Subscriptions go first, so that no tap or status change reaches this controller while
        // the view is hiding.
        EndSubscriptions();
        co_await _view->Hide();
        if (const Handle<Node> gameplay = _viewHolder->Gameplay())
            gameplay->SetActive(true);
    }

    void Dispose() override {
        if (_observer)
            _observer->Dispose();
        ViewController::Dispose();
    }

private:
    // Buttons and status events are connected before the first update and the showing. The flow
    // then sleeps on _closed, which OnExit sets.
    Task<> StartDefaultFlow() {
        Subscribe();
        UpdateStatus();
        co_await _view->Show(_input);
        co_await _closed;
    }

    // Waits for the whole animated update, then holds the result for one more second before the
    // popup ends.
    Task<> StartIntroduceFlow() {
        co_await UpdatePuzzleStatus(true);
        co_await Delay(1.f);
    }

    void Subscribe() {
        _view->CloseButton()->OnClick.Subscribe(this, &MegaBoosterPopupController::OnExit);
        _view->InfoButton()->OnClick.Subscribe(this, &MegaBoosterPopupController::OnShowInfo);
        _parts->OnStatusChanged.Subscribe(this, &MegaBoosterPopupController::UpdateStatus);
        _streak->OnStatusChanged.Subscribe(this, &MegaBoosterPopupController::UpdateStreakStatus);
        _observer->OnActivationStatusChanged.Subscribe(this, &MegaBoosterPopupController::UpdateShineStatus);
    }

    // While parts are missing the bar belongs to the puzzle; once the totem is complete it belongs
    // to the streak.
    void UpdateStatus() {
        if (!_parts->IsOpen())
            UpdatePuzzleStatus(false);
        else
            UpdateStreakStatus();
    }

    void UpdateStreakStatus() {
        // Only version B fills the bar from the streak; for any other version both the bar and the
        // shine are left alone here.
        if (_service->GetVersion() != MegaBoosterVersion::B)
            return;
        int current = 0;
        int target = 0;
        _streak->GetProgress(current, target);
        // GetProgress fills the current value first, but the bar takes the target first: 2 wins
        // out of 5 go in as 5, 2 and read as 2/5.
        _view->MegaBoosterProgressBarView()->UpdateStreakStatus(_streak->CanActivate(), target, current);
        UpdateShineStatus();
    }

    void UpdateShineStatus() {
        const Handle<MegaBoosterActivationShineView> shine = _view->MegaBoosterActivationShineView();
        // Either source lights the totem: the charger's open time window or a streak that has
        // reached its target.
        if (_charger->IsActivated() || _streak->CanActivate())
            shine->Show();
        else
            shine->Hide();
    }

    // Draws puzzle and bar, shows the view and, with animation, plays the steps in turn. With 3 of
    // 5 parts open the bar reads 3/5 and grows from 0.4 to 0.6; with 5 of 5 the finishing steps
    // follow. The parts list is a reference into the record, so only the plain counts are used
    // after the first wait.
    Task<> UpdatePuzzleStatus(bool withAnimation) {
        const Handle<MegaBoosterProgressBarView> bar = _view->MegaBoosterProgressBarView();
        const Handle<MegaBoosterPuzzleView> puzzle = _view->MegaBoosterPuzzleView();
        const std::vector<bool>& parts = _parts->GetPartsStatus();
        const int total = static_cast<int>(parts.size());
        puzzle->UpdatePuzzleStatus(parts, withAnimation, _parts->PreviousOpenPartId(), _iconGenerator->SpawnedIcon(),
                                   _input->IntroductionType == IntroductionType::HintFirstPartOfBooster);
        int open = total;
        if (!_parts->IsOpen()) {
            NodeOf(bar.Get())->SetActive(true);
            open = _parts->OpenPartsCount();
        }
        bar->UpdatePieceStatus(false, open, total, withAnimation);
        co_await _view->Show(_input);
        if (withAnimation) {
            co_await puzzle->PlayPieceAnimation();
            co_await bar->StartFillAnimation(open, total);
            if (open == total) {
                // This call returns before its fades end, so the text change runs over them. The
                // delay afterwards leaves the finished totem on view.
                co_await _view->MegaBoosterActivationShineView()->PLayAnimationForPuzzleCompleted();
                co_await bar->AnimateTextChangePieces();
                co_await Delay(1.5f);
            }
        }
        UpdateShineStatus();
    }

    void OnExit() {
        _vibrate->VibrateLight();
        _sounds->PlaySound(Core::SoundSystem::UISoundType::TapAnyButton);
        // Wakes StartDefaultFlow, which lets StartFlow end.
        _closed.TrySet();
    }

    void OnShowInfo() {
        _vibrate->VibrateLight();
        _sounds->PlaySound(Core::SoundSystem::UISoundType::TapAnyButton);
        _view->MegaBoosterInfoPopupView()->Show(false);
    }

    CompletionSource<> _closed;
    Ref<MegaBoosterPartsController> _parts;
    Ref<MegaBoosterStreakController> _streak;
    Ref<MegaBoosterChargerController> _charger;
    Ref<MegaBoosterChargerObserver> _observer;
    Inject<Core::ViewSystem::IViewHolder> _viewHolder;
    Inject<IMegaBoosterService> _service;
    Inject<IMegaBoosterIconGenerator> _iconGenerator;
    Inject<Core::Vibration::IVibrate> _vibrate;
    Inject<Core::SoundSystem::ISoundService> _sounds;
};

}

REGISTER_VIEW(IMegaBoosterPopupView, Popup, MegaBoosterPopupController);

// Defined in mega_booster_views.cpp, next to the generator class, which is local to that file.
// Both declarations must keep the same namespace and signature or the program does not link.
void InstallMegaBoosterIconGenerator(Container& container);

void MegaBoosterInstaller::Install(Container& container) {
    InstallRule<MegaBoosterPopupRuleImpl>(container);
    InstallRule<MegaBoosterMigrationRule>(container);
    InstallRule<MegaBoosterAnalyticsTracker>(container);
    InstallService<MegaBoosterService>(container);
    InstallMegaBoosterIconGenerator(container);
}

namespace {

struct MegaBoosterConfigInstaller {
    // Loads the pictures of the parts under the Registries group, apart from the services in the
    // Features group. The icon generator injects this config type.
    static void Install(Container& container) {
        InstallRegistry(container, Assets::LoadConfig(MegaBoosterConfigAsset::AssetPath));
    }
};

}

REGISTER_INSTALLER(Registries, MegaBoosterConfigInstaller);
REGISTER_INSTALLER(Features, MegaBoosterInstaller);

}
