/*
 * Shifts background nodes by a share of each camera move; the share grows with their depth beyond
 * the camera. UpdateTargets fills the list that Step works through, so a node tagged afterwards
 * stays out until it runs again.
 */
#include "kits/parallax/parallax_manager.h"

#include "engine/scene/scenes.h"
#include "runtime/loop.h"

namespace Vantrel::Parallax {

using namespace Pelagrin;

namespace {

// Only the direct parent's tag is passed down: the child of a tagged node is skipped, as it
// already moves with its parent.
void CollectTargets(Node& node, bool parentTagged, std::vector<Handle<Node>>& targets) {
    const bool tagged = node.Tag == ParallaxManager::PARALLAX_TAG;
    if (tagged && !parentTagged) {
        targets.emplace_back(&node);
    }
    for (const Ref<Node>& child : node.Children()) {
        CollectTargets(*child, tagged, targets);
    }
}

}

void ParallaxManager::UpdateTargets() {
    _targets.clear();
    for (const Ref<Node>& root : Scenes::Roots()) {
        CollectTargets(*root, false, _targets);
    }
}

Task<> ParallaxManager::ParallaxLoop(CancellationToken token) {
    // A member coroutine: it ends with this manager's container, whoever started it.
    while (!token.IsCancelled()) {
        Step();
        co_await Yield(Phase::PostLateUpdate, token);
    }
}

void ParallaxManager::Step() {
    const Handle<Camera> main = Camera::Main();
    if (main && main != _activeCamera) {
        // Taking over the new camera's own position makes the first delta zero, so the layers do
        // not jump at a switch.
        _activeCamera = main;
        _lastCameraPosition = main->GetNode().Position();
        _maxDepth = main->FarClip + _lastCameraPosition.z;
    }
    if (!_activeCamera) {
        return;
    }
    const Vec3 position = _activeCamera->GetNode().Position();
    const Vec3 delta = position - std::exchange(_lastCameraPosition, position);
    if (_maxDepth <= 0 || delta == Vec3(0)) {
        return;
    }
    std::erase_if(_targets, [](const Handle<Node>& target) { return !target; });
    for (const Handle<Node>& target : _targets) {
        // With the camera at z 0 and a depth of 100, a layer at z 50 gets 0.5: a camera move of 2
        // shifts it by 1.
        const float factor = (target->Position().z - position.z) / _maxDepth;
        target->SetPosition(target->Position() + delta * factor);
    }
}

}
