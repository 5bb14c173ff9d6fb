#pragma once

#include "core/vibration/vibrate.h"
#include "puzzle/effects/booster_effect.h"
#include "puzzle/game/chip_collector.h"
#include "puzzle/game/field_discharge.h"

namespace Mahjong::Field {
class ICameraAnimations;
}

namespace Mahjong::Effects {

enum class BombSize { Six, Three };

/// What follows the blast.
class GeneralEffect : public Component {
public:
    float HideEffectTime = 0;
    FIELDS(HideEffectTime);

    virtual void PlayEffect(BombSize mode) = 0;
    virtual void HideEffect(BombSize mode) = 0;
};

class BombEffect : public GeneralEffect {
public:
    void PlayEffect(BombSize mode) override;
    void HideEffect(BombSize mode) override;

private:
    using Explosions = std::vector<Handle<SkeletonAnimation>>;

    const Explosions& Of(BombSize mode) const { return mode == BombSize::Six ? _sixExplosions : _tripleExplosions; }

    Explosions _sixExplosions;
    Explosions _tripleExplosions;
    AnimationConfig _animGeneral;
    FIELDS_AFTER(GeneralEffect, _sixExplosions, _tripleExplosions, _animGeneral);

    Inject<Field::ICameraAnimations> _cameraAnimations;
    Inject<Core::Vibration::IVibrate> _vibrate;
};

struct TypeEffectConfig {
    /// Where six tiles gather.
    std::vector<Handle<Node>> TemplateTransforms;
    Handle<Effects::GeneralEffect> GeneralEffect;
    AnimationConfig AnimActionBooster;
    /// How long before the blast's end the explosion starts.
    float TimeDelayBeforeDestroy = 0;
    FIELDS(TemplateTransforms, GeneralEffect, AnimActionBooster, TimeDelayBeforeDestroy);
};

/// Takes the bomb's tiles off the field and out of the row, gathers them and blows them up.
class BombEffectController : public EffectController {
public:
    /// Once for every three tiles destroyed, with their proxy type.
    Event<std::string> ChipDestroyed;
    Event<std::vector<ChipInfo>> BombStarted;
    Event<std::vector<ChipInfo>> ChipsDestroyed;
    /// With the seconds until the tile's `ChipTaken`.
    Event<ChipInfo, float> PreChipTaken;
    /// The tile is off the field and out of the row, and the covering is up to date.
    Event<ChipInfo> ChipTaken;

    /// For three tiles or six; any other number is left alone.
    Task<> ShowBoosterEffect(std::vector<ChipInfo> chips, CancellationToken ct);

private:
    void Hide() override;
    Task<> Appear(CancellationToken ct);
    Task<> MoveChipsToTemplate(BombSize mode);
    void Take(const std::vector<Handle<Node>>& points);
    Task<> DetachFromField(int index, Handle<Node> parent);
    void MoveToTarget(IChip& chip, int index);
    void EndMoveChip();
    Task<> Explode(BombSize mode);
    void DestroyChips();

    TypeEffectConfig _typeEffectConfig;
    std::vector<Handle<Node>> _threeTemplate;
    /// The first tile's sorting order. Each later one lies two lower.
    int _layerOrder = 0;
    float _chipScale = 1;
    MovingConfig _movingConfig;
    FIELDS_AFTER(EffectController, _typeEffectConfig, _threeTemplate, _layerOrder, _chipScale, _movingConfig);

    Inject<Core::Vibration::IVibrate> _vibrate;
    Inject<Game::FieldDischarge> _fieldDischarge;
    Inject<IChipCollector> _chipCollector;
    std::vector<ChipInfo> _chips;
};

}
