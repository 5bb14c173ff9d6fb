#pragma once

#include "core/vibration/vibrate.h"
#include "puzzle/effects/booster_effect.h"

namespace Mahjong::Field {
class ICameraAnimations;
}

/// The effects of the two boosters that take tiles out of the slot row. The boosters move the tiles themselves.
namespace Mahjong::Effects {

/// The glove's hand.
class UndoEffect : public EffectController {
public:
    /// Appears in the middle, flies to the tile and closes on it.
    Task<> GrabChip(Handle<Node> tile);
    /// Lets go. The hand then leaves on its own.
    Task<> DropChip();
    void TurnOffShadow() { HideShadow(); }

private:
    void Hide() override;
    void InitEffect();
    Task<> AppearanceAnimation();
    Task<> MoveToChip(Handle<Node> tile);
    void HideAnimation();

    /// The appearance, the flight, the two halves of the grab, and the drop.
    std::vector<std::string> _animations;
    float _startScale = 1.1f;
    FIELDS_AFTER(EffectController, _animations, _startScale);
};

class BoomerangEffect : public EffectController {
public:
    /// Throws the boomerang at the tiles that stand there, the rightmost first. Ends at the hit.
    Task<> SetupBones(std::vector<Vec3> positions);

private:
    void Hit();

    std::string _animation;
    /// Nodes that move the bones at which the throw aims.
    std::vector<Handle<Node>> _bones;
    float _animationSpeed = 1;
    Template _hitParticles;
    FIELDS_AFTER(EffectController, _animation, _bones, _animationSpeed, _hitParticles);

    Inject<Field::ICameraAnimations> _cameraAnimations;
    Inject<Core::Vibration::IVibrate> _vibration;
};

}
