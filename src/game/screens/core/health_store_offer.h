#pragma once

#include "core/views/view_service.h"
#include "game/popups/health_store/health_store_popup.h"
#include "game/screens/core/core_names.h"

namespace Pelagrin::Game::Screens::Core {

/// The place that analytics names when the store is opened for hearts.
inline constexpr const char* AddLivesSource = "MainScreen_Add_Lives";

/// Shows the health store as the screens do, with bought hearts flying to the status bar.
inline Task<Popups::PopupResponse> OfferHealthStore(Ref<IViewService> viewService, int price) {
    auto input = Make<Popups::HealthStorePopupInput>();
    input->Price = price;
    input->NeedHeartAnimation = true;
    co_await viewService->Show<Popups::IHealthStorePopupView>(input);
    co_return input->PopupResponse;
}

}
