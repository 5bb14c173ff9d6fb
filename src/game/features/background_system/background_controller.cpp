/*
 * Owns the main screen's picture and swaps it as the player's progress moves through the list of
 * backgrounds. A swap writes the progress first, then loads the view for the index that the
 * service answers, and only then gives up the old view. The start-up step, the main screen's
 * signal and the debug actions all end in that same load. Much of this awaits, so the player's
 * whereabouts are asked again after a wait instead of being remembered.
 */
#include "game/features/background_system/background_controller.h"

#include "core/services/localization.h"
#include "core/services/persistence_service.h"
#include "engine/scene/scenes.h"
#include "game/features/background_system/background_config.h"
#include "game/features/background_system/background_debug_service.h"
#include "game/features/background_system/background_rule.h"
#include "game/features/background_system/mahjong_background.h"
#include "game/fsm/game_state.h"
#include "game/fsm/state_machine.h"
#include "game/popups/no_connection/no_connection_popup.h"
#include "game/rules/app_rules.h"
#include "game/screens/main/main_screen_signals.h"
#include "game/screens/main/main_screen_view.h"
#include "game/services/network_connection.h"
#include "runtime/saturating.h"

namespace Pelagrin::Game::Features::BackgroundSystem {

using Screens::Main::IMainScreenView;

void BackgroundSystemController::Initialize() {
    _debugService->OnAddPuzzle.Subscribe(this, &BackgroundSystemController::DebugAddPuzzle);
    // Changes the progress alone; the picture on screen is left as it is.
    _debugService->OnAddPuzzleWithoutRefresh.Subscribe(this, [this] { _progress->ImplementPuzzleIndex(); });
    _debugService->OnResetProgress.Subscribe(this, &BackgroundSystemController::DebugResetProgress);
    _debugService->OnNextBackground.Subscribe(this, &BackgroundSystemController::DebugNextBackground);
    _debugService->OnShowBackground.Subscribe(this, &BackgroundSystemController::DebugShowBackground);
    _signalBus->Subscribe<Screens::Main::MainScreenSignals::UndefinedShowScreen>(
        this, &BackgroundSystemController::TryGoNewBackgroundFlow);
    // Whether a stage covers the picture depends on both the active scene and the current state,
    // so a change of either asks again. A story state entered while the game scene is still active
    // hides nothing until the next scene has loaded.
    Scenes::OnLoaded().Subscribe(this, &BackgroundSystemController::HideUnderStory);
    _stateMachine->OnChangeState.Subscribe(this, [this](const Ref<Core::FSM::IStateBase>&) { HideUnderStory(); });
}

// A story stage covers the whole screen, and its camera sees the picture too: left on, it would be painted under the
// stage in every frame. Only what was hidden here is shown again.
void BackgroundSystemController::HideUnderStory() {
    const bool underStage =
        _stateMachine->IsCurrentStateStory() && Scenes::ActiveName() != FSM::GameState::GAME_SCENE_NAME;
    if (!_backgroundView || underStage == _hiddenUnderStory)
        return;
    Node& node = *NodeOf(_backgroundView);
    if (underStage && !node.IsActiveSelf())
        return;
    node.SetActive(!underStage);
    _hiddenUnderStory = underStage;
}

// Subscriptions end first, so that no signal reaches the controller once its view is gone.
void BackgroundSystemController::Dispose() {
    EndSubscriptions();
    UpdateBackgroundView(nullptr);
}

Task<> BackgroundSystemController::InitializeAsync() {
    if (_backgroundView)
        co_return;
    co_await CreateNewBackground();
    // Creating the view sets only its text; the pieces won so far are put on it here.
    SetupBackground();
}

Task<> BackgroundSystemController::TryGoNewBackgroundFlow() {
    // A player who has gone on into a level meets the finished picture on the way back.
    if (!IsOnMainScreen())
        co_return;
    const std::vector<Background>& backgrounds = _configService->Backgrounds();
    const int stored = _progress->GetBackgroundIndex();
    const int current = _service->GetBackgroundIndex();

    // An update has put new backgrounds where the player was waiting for them.
    if (backgrounds.at(current).IsComingSoon && stored != current && stored >= 0 && stored < Count(backgrounds)) {
        StartBackground(stored);
        co_await GoNewBackgroundFlow(true);
        co_return;
    }

    if (!IsFinished())
        co_return;
    // Being offline doesn't stop the flow: it goes on after the popup, and the load has its own
    // fallback.
    if (!co_await Services::NetworkConnection::CheckNetworkAvailable())
        co_await ShowNoConnectionPopup();
    // Another caller, or the player, may have moved on meanwhile.
    if (!IsFinished() || !IsOnMainScreen())
        co_return;
    // Nothing is awaited between the check above and the reward, so no other caller can come in
    // between and have the same picture paid twice.
    CompleteBackground();
    _rule->CreditReward();
    co_await GoNewBackgroundFlow(false);
}

bool BackgroundSystemController::HasNextBackground() const {
    const std::vector<Background>& backgrounds = _configService->Backgrounds();
    const int index = _service->GetBackgroundIndex();
    // With five entries, index 3 has a next one and index 4 has none. The coming-soon test is on
    // the current entry, not the next: a finished picture may lead to a coming-soon one, which is
    // then left only by the stored index.
    return index + 1 < Count(backgrounds) && !backgrounds[index].IsComingSoon;
}

bool BackgroundSystemController::IsFinished() const {
    return _progress->GetPuzzleIndex() >= _service->GetMaximumPuzzlesCount() && HasNextBackground();
}

// The progress already names the new background. Leaving the coming-soon picture has no reward to show.
Task<> BackgroundSystemController::GoNewBackgroundFlow(bool isComingSoon) {
    const Handle<IBackgroundSystemView> next = co_await DownloadNewBackground();
    // The old picture is still on screen, so the new one waits unseen until changeBackground runs.
    next->SetActive(false);
    // If the flow ends by an exception before the swap, nobody else holds the new view, and it is
    // disposed of here. After the swap it equals _backgroundView and is kept.
    Finally dropIfUnused([this, next] {
        if (next && next != _backgroundView)
            next->Dispose();
    });

    // The text goes to _backgroundView, so it has to be set after the new view has taken that
    // place.
    const Callback<> changeBackground(this, [this, next] {
        next->SetActive(true);
        UpdateBackgroundView(next);
        UpdatePuzzlesText();
    });
    if (IsOnMainScreen())
        co_await PresentNewBackground(changeBackground, isComingSoon);
    else
        changeBackground();

    _signalBus->Fire<BackgroundSignals::BackgroundChanged>();
    _persistenceService->SaveProgress(Core::Services::SaveScope::Changes);
    co_await _mahjongBackgroundLoader->LoadAndUpdateBackground();
}

Task<> BackgroundSystemController::PresentNewBackground(Callback<> changeBackground, bool isComingSoon) {
    co_await _viewService->HideView<IMainScreenView>();
    // The popup gets the camera of the old picture together with the callback that replaces that
    // picture, so the camera must not be counted on after the callback has run.
    co_await _rule->ShowCompletePopup(_backgroundView->RenderCamera(), changeBackground);
    // The player may have left while the popup was open.
    if (IsOnMainScreen())
        co_await _viewService->Show<IMainScreenView>(Ref<Screens::Core::MainScreenModel>(_mainScreenModel));
    if (!isComingSoon)
        co_await _rule->ShowReward();
}

bool BackgroundSystemController::IsOnMainScreen() const {
    return _stateMachine->IsCurrentStateGame();
}

Task<> BackgroundSystemController::ShowNoConnectionPopup() {
    if (_viewService->IsCreatedOrShown<Popups::INoConnectionPopupView>())
        return {};
    return _viewService->Show<Popups::INoConnectionPopupView>(Make<Popups::NoConnectionPopupViewInput>());
}

void BackgroundSystemController::CompleteBackground() {
    StartBackground(Saturating::Add(_service->GetBackgroundIndex(), 1));
}

void BackgroundSystemController::StartBackground(int index) {
    // at() throws for a bad index before any of the progress has been changed.
    _progress->SetBackgroundId(_configService->Backgrounds().at(index).BackgroundId);
    _progress->SetBackgroundIndex(index);
    _progress->SetBackgroundStartedLevel(_service->GetNearestPuzzleLevel());
}

// Loads the picture for the index that the service answers now, so the progress must be written
// before the call. The loader is hidden however the load ends, provided that it still exists.
Task<Handle<IBackgroundSystemView>> BackgroundSystemController::DownloadNewBackground() {
    _loaderWidgetRule->ShowLoader();
    Finally hideLoader([loader = Handle(_loaderWidgetRule.Get())] {
        if (loader)
            loader->HideLoader();
    });
    const Template background = co_await _configService->LoadMainBackground(_service->GetBackgroundIndex());
    const auto view = background.Instantiate<IBackgroundSystemView>(nullptr, *_container);
    // The controller keeps one view across scenes, so it must not go with the scene in which it
    // was made.
    NodeOf(view)->SurviveSceneLoads();
    co_return view;
}

Task<> BackgroundSystemController::CreateNewBackground() {
    // The load is awaited before the old view is disposed of, so a load that throws leaves the old
    // picture in place.
    UpdateBackgroundView(co_await DownloadNewBackground());
    UpdatePuzzlesText();
}

void BackgroundSystemController::UpdateBackgroundView(Handle<IBackgroundSystemView> view) {
    if (_backgroundView)
        _backgroundView->Dispose();
    _backgroundView = std::move(view);
    // A new view hasn't been hidden here. With the flag left true, HideUnderStory would take it
    // for hidden under a stage and do nothing.
    _hiddenUnderStory = false;
}

void BackgroundSystemController::UpdatePuzzlesText() {
    _backgroundView->SetupPuzzleText(_service->GetNearestNumbers(), *_localization);
}

void BackgroundSystemController::SetupBackground() {
    // The progress may run past the picture: with a maximum of 9, a stored 12 shows 9 pieces and a
    // stored -1 shows none.
    _backgroundView->UpdatePuzzles(std::clamp(_progress->GetPuzzleIndex(), 0, _service->GetMaximumPuzzlesCount()));
}

// The console's actions can come while the game, started again, has not made its picture yet: they change the
// progress alone then, and the picture is made from it.
Task<> BackgroundSystemController::DebugAddPuzzle() {
    _progress->ImplementPuzzleIndex();
    if (!_backgroundView)
        return {};
    // The test is "more than", so the full picture is seen first: with a maximum of 9, the ninth
    // piece is drawn and the tenth moves on.
    if (_progress->GetPuzzleIndex() > _service->GetMaximumPuzzlesCount())
        return DebugNextBackground();
    SetupBackground();
    UpdatePuzzlesText();
    return {};
}

Task<> BackgroundSystemController::DebugResetProgress() {
    _progress->ClearData();
    if (!_backgroundView)
        return {};
    _backgroundView->EnablePuzzles(false);
    return ReloadBothBackgrounds();
}

Task<> BackgroundSystemController::DebugNextBackground() {
    if (!HasNextBackground())
        return {};
    CompleteBackground();
    return ReloadBothBackgrounds();
}

Task<> BackgroundSystemController::DebugShowBackground(std::string id) {
    if (std::ranges::count(_configService->Backgrounds(), id, &Background::BackgroundId) == 0)
        return {};
    // An unknown id has been turned away above. Only the id is written here, and the stored index
    // stays as it was.
    _progress->SetBackgroundId(id);
    return ReloadBothBackgrounds();
}

Task<> BackgroundSystemController::ReloadBothBackgrounds() {
    co_await CreateNewBackground();
    co_await _mahjongBackgroundLoader->LoadAndUpdateBackground();
}

}
