#pragma once

#include "core/views/view.h"
#include "puzzle/api/requests.h"

namespace Pelagrin {
class Node;
}

namespace Pelagrin::Game::Features {

/// The coin balance, shown over the puzzle while something there is for sale.
class ISimpleCoinWidgetView : public IView<::Mahjong::API::IMahjongShowCoinsRequest> {
public:
    virtual Handle<Node> GetIconObject() const = 0;
    virtual void UpdateCoins(int count) = 0;
    virtual void ImpactEffect() = 0;
    virtual void SetVisibility(bool visible) = 0;
};

}
