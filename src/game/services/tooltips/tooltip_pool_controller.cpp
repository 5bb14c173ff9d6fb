/*
 * Lends the moving avatar figures, and takes them and their bubbles back through the pool system.
 */
#include "game/services/tooltips/tooltip_pool_controller.h"

#include "core/pools/pool_behavior.h"
#include "runtime/collections.h"

namespace Pelagrin::Game::Services {

namespace {

/// Each has a pool of its id in assets/tooltips/pools.config.json.
const std::vector<std::string> AnimatedAvatars = {"avatar_055"};

}

Handle<Node> TooltipPoolController::RentAvatar(Handle<Node> parent, const std::string& avatarId) {
    // The id doubles as the pool's name, so an id without a pool must not get past this.
    if (!Contains(AnimatedAvatars, avatarId))
        return nullptr;
    return _poolSystem->GetPool<Node>(avatarId)->Rent({.Parent = std::move(parent)});
}

void TooltipPoolController::ReturnToPool(const Handle<TooltipViewBase>& view, const Handle<Node>& animatedAvatar) {
    // The figure goes first, as it hangs inside the bubble and would otherwise go along with it.
    if (animatedAvatar)
        Core::PoolSystem::TryReturn(animatedAvatar);
    if (view)
        Core::PoolSystem::TryReturn(view->GetNode());
}

}
