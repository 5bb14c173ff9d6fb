#pragma once

#include "core/views/view.h"

namespace Pelagrin {
class Node;
}

namespace Pelagrin::Game::Components {

/// A small coin counter, for when the status bar is covered or absent.
class ICoinBalance : public virtual Object {
public:
    /// Where flights of coins end.
    virtual Handle<Node> GetIconObject() const = 0;
    virtual void UpdateCoins(int count) = 0;
    virtual void ImpactEffect() = 0;
    virtual void SetVisibility(bool visible) = 0;
};

}
