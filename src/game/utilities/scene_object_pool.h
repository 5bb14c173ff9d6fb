#pragma once

#include "engine/scene/component.h"

#include <deque>

namespace Pelagrin::Game::Utilities {

class SceneObjectPool;

/// A component that must reset before its object is used again.
class IClearable : public virtual Object {
public:
    virtual void CleanUp() = 0;
};

class PooledObject final : public Component, public IDisposable {
public:
    void SetPool(Handle<SceneObjectPool> pool) { _pool = std::move(pool); }
    void CleanUp();
    /// Goes back into its pool; without one, it is destroyed.
    void Dispose() override;

private:
    Handle<SceneObjectPool> _pool;
};

/// Copies of one template that live and die with the scene. The one that has rested longest is used first.
class SceneObjectPool final : public Object {
public:
    SceneObjectPool(std::string name, Template pooledObject);

    Handle<PooledObject> Pull();
    void Push(Borrowed<PooledObject> object);

private:
    Handle<Node> _parent;
    Template _template;
    std::deque<Handle<PooledObject>> _availableObjects;
};

/// Fades its sprite out towards the end of a lifespan, as a footprint does, and then gives the object up.
class LifespanFade final : public Component {
public:
    void Fade(float lifespan);

private:
    void GiveUp();

    float _fadeTime = 0.5f;

    FIELDS(_fadeTime);
};

}
