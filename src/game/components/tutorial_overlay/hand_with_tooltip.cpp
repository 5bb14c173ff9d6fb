/*
 * Shows up to three tutorial views through one view service and takes them down again.
 * `Initialize` keeps the service for `Dispose`, gathers a task for each requested view and ends
 * when all of them are done.
 */
#include "game/components/tutorial_overlay/hand_with_tooltip.h"

#include "game/components/tutorial_overlay/tutorial_views.h"

namespace Pelagrin::Game::Components {

Task<> HandWithTooltip::Initialize(Ref<IViewService> viewService, bool useBackground, bool useHand, Vec3 handPosition,
                                   std::string tooltip, float screenAnchorByY, float handRotation) {
    _viewService = viewService;
    std::vector<Task<>> shows;
    if (useBackground) {
        auto background = Make<TutorialBackgroundViewInput>();
        background->BlocksRaycasts = true;
        shows.push_back(viewService->Show<ITutorialBackgroundView>(background));
    }
    if (useHand)
        shows.push_back(viewService->Show<ITutorialHandView>(Make<TutorialHandViewInput>(handPosition, handRotation)));
    shows.push_back(
        viewService->Show<ITutorialTextInfoView>(Make<TutorialTextInfoViewInput>(screenAnchorByY, tooltip)));
    // With both flags false the list still holds the text's task.
    co_await WhenAll(shows);
}

void HandWithTooltip::Dispose() {
    // Before `Initialize` has run there is no service to ask.
    if (!_viewService)
        return;
    _viewService->HideView<ITutorialBackgroundView>();
    _viewService->HideView<ITutorialHandView>();
    _viewService->HideView<ITutorialTextInfoView>();
}

}
