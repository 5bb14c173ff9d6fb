/*
 * Opens the main screen for the game state, connects its signals and hides it again.
 * OpenMainScreen shows the view, subscribes, and then unlocks the screen, calls the hooks or does
 * both, depending on the previous state; MainScreenOpened announces the showing and handles the
 * hooks for an Undefined one. Both lock signals end in UnlockOnly, which works on the view that
 * the view model holds at that moment. The injected model is also the view's input, so its flag
 * decides whether the showing is animated.
 */
#include "game/screens/main/main_screen_rule.h"

#include "core/extensions/container_extensions.h"
#include "engine/ui/canvas.h"
#include "game/installers/installer_registry.h"
#include "game/screens/main/main_screen_hooks_listener_rule.h"
#include "game/screens/main/main_screen_view.h"
#include "game/screens/story/story_screen.h"

namespace Pelagrin::Game::Screens::Main {

using namespace MainScreenSignals;
using Core::IMainScreenHooks;
using FSM::StateName;

Task<> MainScreenRule::OpenMainScreen(StateName previousStateName, bool spawnWithoutShowing, CancellationToken entry) {
    // Comes before the model is touched, so an entry that has already ended does not change the
    // flag for a later one.
    if (entry.IsCancelled())
        co_return;
    // Set before Show, because the view's controller reads it from this same model: true makes the
    // parts but skips ShowView().
    _model->SpawnWithoutShowAnimation = spawnWithoutShowing;
    co_await _viewService->Show<IMainScreenView>(Ref<Core::MainScreenModel>(_model));
    // The entry ended while the screen came up, when a level or a restart began meanwhile: the screen goes again
    // (unless a later entry holds it by now), and its steps wait for the next visit, since nothing could answer their
    // popups over what runs now.
    if (entry.IsCancelled()) {
        if (!_stateMachine->IsCurrentStateGame())
            co_await HideMainScreen();
        co_return;
    }
    // Comes before the hooks, whose lock signals would otherwise find no handler here on the first
    // visit.
    Subscribe();

    switch (previousStateName) {
    case StateName::InitializationState:
    case StateName::LoaderState:
    case StateName::MahjongState:
        CallHooks(&IMainScreenHooks::MainScreenShownAfterMahjong);
        break;
    case StateName::StoryStateCinematic:
    case StateName::StoryStateBuilding:
        // Unlocks before the hooks run, so that a lock set by a hook is not undone. The listener's
        // hook for this case sends no unlocking signal itself.
        ChangeScreensInteractableState({true});
        CallHooks(&IMainScreenHooks::MainScreenShownAfterStory);
        break;
    // No hooks here: MainScreenOpened calls them for Undefined, if the state machine's previous
    // state was a story.
    case StateName::Undefined:
        ChangeScreensInteractableState({true});
        break;
    }
}

void MainScreenRule::MainScreenOpened(StateName previousStateName) {
    _signalBus->Fire(ShowScreen{true});
    // For the puzzle, start-up and story states OpenMainScreen calls the hooks itself; calling
    // them here as well would queue their steps twice.
    if (previousStateName != StateName::Undefined)
        return;
    _signalBus->Fire<UndefinedShowScreen>();
    if (_stateMachine->PreviousState().As<Core::FSM::IStoryState>())
        CallHooks(&IMainScreenHooks::MainScreenShownAfterStory);
}

void MainScreenRule::Dispose() {
    HideMainScreen();
    EndSubscriptions();
    // Goes with EndSubscriptions: if it stayed true, Subscribe would return early on the next
    // visit and the signals would go unheard.
    _isSubscribed = false;
}

void MainScreenRule::Subscribe() {
    // Sets the flag and tests its old value in one step, so opening again without a Dispose
    // between does not add the handlers twice.
    if (std::exchange(_isSubscribed, true))
        return;
    _signalBus->Subscribe<ChangeInteractableState>(this, &MainScreenRule::ChangeScreensInteractableState);
    _signalBus->Subscribe<UnlockOnlyGroups>(this, &MainScreenRule::UnlockOnly);
    _signalBus->Subscribe<GoStoryButtonSignals::Clicked>(this, &MainScreenRule::SwitchToStoryScreen);
}

// Takes a member pointer so that both hooks share one loop; the call is still virtual, so each
// listener's own override runs.
void MainScreenRule::CallHooks(void (IMainScreenHooks::*hook)()) {
    for (const Ref<IMainScreenHooks>& hooks : _hooks.Items())
        (*hooks.*hook)();
}

Task<> MainScreenRule::HideMainScreen() {
    // Reset even if nothing is shown, or a silent spawn would carry over to the next showing that
    // passes this shared model.
    _model->SpawnWithoutShowAnimation = false;
    if (_viewService->IsShown<IMainScreenView>())
        co_await _viewService->HideView<IMainScreenView>();
}

Task<> MainScreenRule::SwitchToStoryScreen() {
    _model->SpawnWithoutShowAnimation = false;
    // The screen slides away while the curtain closes over it, so that the stage is in within a second.
    _viewService->HideView<IMainScreenView>();
    FSM::GoStory(_stateMachine, {Core::Data::StoryType::Default, Core::Data::CurtainType::PlaneAndClouds});
    co_return;
}

void MainScreenRule::ChangeScreensInteractableState(const ChangeInteractableState& signal) {
    const Handle<IMainScreenView> view = _viewModel->GetView<IMainScreenView>();
    // A signal that arrives without a view is dropped, not kept for the next one.
    if (!view)
        return;
    view->ChangeInteractableState(signal.Interactable);
    // True passes every group and false an empty list, so this replaces whatever an earlier
    // UnlockOnlyGroups left.
    UnlockOnly({signal.Interactable ? EnumValues<ScreenGroup>() : std::vector<ScreenGroup>()});
}

void MainScreenRule::UnlockOnly(const UnlockOnlyGroups& signal) {
    const Handle<IMainScreenView> view = _viewModel->GetView<IMainScreenView>();
    if (!view)
        return;
    // Every group is written each time, so a signal replaces the last one instead of adding to it:
    // play and story alone switch the other six off.
    view->PlayButtonCanvasGroup->Interactable = signal.IsLive(ScreenGroup::PlayButton);
    view->StoryButtonCanvasGroup->Interactable = signal.IsLive(ScreenGroup::StoryButton);
    view->EventsLayoutCanvasGroup->Interactable = signal.IsLive(ScreenGroup::EventsLayout);
    view->OffersLayoutCanvasGroup->Interactable = signal.IsLive(ScreenGroup::OffersLayout);
    view->SoloBasicEventCanvasGroup->Interactable = signal.IsLive(ScreenGroup::SoloEvents);
    view->BubbleAdsButtonCanvasGroup->Interactable = signal.IsLive(ScreenGroup::BubbleAdsButton);
    view->MegaBoosterButtonCanvasGroup->Interactable = signal.IsLive(ScreenGroup::MegaBoosterButton);
    view->StorySpecialButtonCanvasGroup->Interactable = signal.IsLive(ScreenGroup::StorySpecialButton);
}

void MainScreenInstaller::Install(Container& container) {
    InstallRule<MainScreenRule>(container);
    InstallRule<MainScreenHooksListenerRule>(container);

    InstallSignalAsync<ShowScreen>(container);
    InstallSignalSync<PlayShowAnimation>(container);
    InstallSignalSync<PlayHideAnimation>(container);
    InstallSignalAsync<UndefinedShowScreen>(container);
    InstallSignalSync<ChangeInteractableState>(container);
    InstallSignalSync<UnlockOnlyGroups>(container);
}

REGISTER_INSTALLER(MainScreen, MainScreenInstaller);

}
