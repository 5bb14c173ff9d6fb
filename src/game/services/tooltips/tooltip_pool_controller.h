#pragma once

#include "core/pools/pool_system.h"
#include "game/services/tooltips/tooltip_views.h"

namespace Pelagrin::Game::Services {

/// Lends the bubbles, and the moving figures that some avatars have.
class TooltipPoolController final : public Object {
public:
    template <std::derived_from<TooltipViewBase> TView>
    Handle<TooltipViewBase> RentTooltip(Handle<Node> parent) {
        return _poolSystem->GetPool<TView>(TView::PoolId)->Rent({.Parent = std::move(parent)});
    }
    /// Empty for an avatar without a figure.
    Handle<Node> RentAvatar(Handle<Node> parent, const std::string& avatarId);
    /// Takes the bubble's figure back with it. Either may have been destroyed meanwhile.
    void ReturnToPool(const Handle<TooltipViewBase>& view, const Handle<Node>& animatedAvatar);

private:
    Inject<Core::PoolSystem::IPoolSystem> _poolSystem;
};

}
