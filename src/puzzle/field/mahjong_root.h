#pragma once

#include "engine/render/camera.h"
#include "puzzle/field/field.h"

namespace Mahjong::Field {

/// Where things go in the puzzle's scene.
class IMahjongRoot : public virtual Object {
public:
    virtual void Set(IMahjongRoot& other) = 0;
    /// The parent of effects and views.
    virtual Handle<Node> Root() const = 0;
    virtual Handle<Node> ChipsRoot() const = 0;
    virtual Handle<Pelagrin::Camera> Camera() const = 0;
};

/// On the root of the puzzle's template.
class MahjongRoot : public Component, public IMahjongRoot {
public:
    void Set(IMahjongRoot& other) override {}
    Handle<Node> Root() const override { return &GetNode(); }
    Handle<Node> ChipsRoot() const override { return _chipsRoot; }
    Handle<Pelagrin::Camera> Camera() const override { return _camera; }

private:
    Handle<Node> _chipsRoot;
    Handle<Pelagrin::Camera> _camera;
    FIELDS(_chipsRoot, _camera);
};

/// The one that is injected. It outlives sessions, as pooled tiles do, and each session points it at its scene.
class MahjongGlobalRoot : public IMahjongRoot {
public:
    void Set(IMahjongRoot& other) override;
    Handle<Node> Root() const override { return _root; }
    Handle<Node> ChipsRoot() const override { return _chipsRoot; }
    Handle<Pelagrin::Camera> Camera() const override { return _camera; }

private:
    Handle<Node> _root;
    Handle<Node> _chipsRoot;
    Handle<Pelagrin::Camera> _camera;
};

class ICameraAnimations : public virtual Object {
public:
    virtual void ShakeMedium(CancellationToken ct) = 0;
    virtual void ShakeLight(CancellationToken ct) = 0;
};

}
