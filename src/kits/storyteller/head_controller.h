#pragma once

#include "kits/storyteller/character_component.h"

namespace Pelagrin::Game::Components::Character {

/// Lets animations and tools move the head that speech bubbles aim at. It writes the shared definition, so every
/// character of that definition sees the change until it is restored; by default that happens when it is destroyed.
class CharacterHeadController : public Component {
public:
    bool restoreOnDestroy = true;
    FIELDS(restoreOnDestroy);

    void SetHeadRadius(float radius);
    void SetHeadOffset(Vec2 offset);
    void SetHeadOffsetX(float x);
    void SetHeadOffsetY(float y);
    void RestoreRadius();
    void RestoreOffset();

private:
    void WhenStarted() override;
    void WhenDestroyed() override;
    Head* Target() const;

    Handle<CharacterComponent> _character;
    float _defaultRadius = 1;
    Vec2 _defaultOffset{0, 0};
};

}
