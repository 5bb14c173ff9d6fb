#pragma once

#include "puzzle/mechanics/lock/lock_blockers.h"
#include "puzzle/mechanics/views/blocker_view_base.h"

namespace Mahjong::Mechanics {

/// Keeps the keys it gets in its sockets, and fades away with them.
class ArtifactBlockerView : public BlockerViewBase, public ILockBlockerView {
public:
    Handle<Node> KeyTarget() const override;
    void KeyUsed() override { ++_keysUsed; }
    /// Only waits for the last key to land.
    Task<> Unlock() override;
    void Dispose(DisposeArgs args) override { FadeAway(args); }

private:
    void UpdateOverlap(bool mode) override;
    std::vector<Handle<SpriteRenderer>> Keys() const;
    Task<> FadeAway(DisposeArgs args);

    /// In the order they fill.
    std::vector<Handle<Node>> _keyPositions;
    Handle<Node> _sparkles;
    FIELDS_AFTER(BlockerViewBase, _keyPositions, _sparkles);

    int _keysUsed = 0;
    bool _fading = false;
};

class ArtifactKeyView : public BlockerViewBase, public IKeyBlockerView {
public:
    void PlayBlock() override;
    /// The key then belongs to the socket, and stays when this view goes.
    Task<> Unlock(Handle<Node> point) override;
    Task<> ForceUnlock() override;

private:
    /// From now on the key no longer follows its tile.
    void Lift();

    float _flyTime = 0.3f;
    Curve _flyCurve;
    float _gravity = 0;
    float _fallTime = 0.6f;
    Handle<Node> _view;
    FIELDS_AFTER(BlockerViewBase, _flyTime, _flyCurve, _gravity, _fallTime, _view);
};

}
