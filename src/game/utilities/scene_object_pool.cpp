/*
 * Reuses scene objects: Pull wakes a resting one or makes a new one that knows its pool, and
 * Dispose resets it, switches it off and queues it again. A timed fade ends in the same Dispose,
 * or destroys an object that is not pooled.
 */
#include "game/utilities/scene_object_pool.h"

#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween.h"

namespace Pelagrin::Game::Utilities {

REGISTER_TYPE(PooledObject);
REGISTER_TYPE(LifespanFade, OPERATION(Fade));

void PooledObject::CleanUp() {
    for (const Handle<IClearable>& part : GetNode().GetComponents<IClearable>())
        part->CleanUp();
}

void PooledObject::Dispose() {
    if (_pool)
        _pool->Push(this);
    else
        GetNode().Destroy();
}

SceneObjectPool::SceneObjectPool(std::string name, Template pooledObject)
    : _parent(Node::Create(std::move(name))), _template(std::move(pooledObject)) {}

Handle<PooledObject> SceneObjectPool::Pull() {
    // Resting objects can be destroyed from outside, which leaves empty handles in the queue.
    std::erase_if(_availableObjects, std::logical_not());
    if (_availableObjects.empty()) {
        const Handle<PooledObject> made = _template.Instantiate<PooledObject>(_parent);
        made->SetPool(this);
        return made;
    }
    const Handle<PooledObject> oldest = _availableObjects.front();
    _availableObjects.pop_front();
    oldest->GetNode().SetActive(true);
    return oldest;
}

void SceneObjectPool::Push(Borrowed<PooledObject> object) {
    // Queued twice, the object could be handed to two users at once.
    if (Contains(_availableObjects, object.Get()))
        return;
    object->CleanUp();
    object->GetNode().SetActive(false);
    _availableObjects.emplace_back(object.Get());
}

// With a lifespan of 3 and a fade time of 0.5, the fade starts at 2.5. A lifespan shorter than the
// fade time starts it at once, at full length.
void LifespanFade::Fade(float lifespan) {
    Tweens::Fade(GetComponent<SpriteRenderer>(), 0, _fadeTime)
        .SetDelay(std::max(lifespan - _fadeTime, 0.0f))
        .OnComplete({this, &LifespanFade::GiveUp});
}

void LifespanFade::GiveUp() {
    if (const Handle<PooledObject> pooled = GetComponent<PooledObject>())
        pooled->Dispose();
    else
        GetNode().Destroy();
}

}
