#pragma once

#include "game/features/shop/deal_view_data.h"
#include "puzzle/ui/ui_view.h"
#include "runtime/container.h"

namespace Pelagrin::Game::Features::Shop {

/// The panel that slides in beside the puzzle's continue popup with one pack for sale.
class IMahjongComebackOfferView : public virtual ::Mahjong::UI::IUIView {
public:
    Event<> OnPurchaseInvoke;

    virtual void Setup(Ref<DealViewData> deal) = 0;
    virtual void LoaderSetActive(bool value) = 0;
    virtual Task<> Show() = 0;
    virtual Task<> Hide() = 0;
};

/// The offer beside the continue popup, as the puzzle's answer to its request.
void InstallComebackOffer(Container& container);

}
