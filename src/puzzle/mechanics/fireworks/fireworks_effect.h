#pragma once

#include "engine/render/sprite_renderer.h"
#include "puzzle/field/field_manager.h"
#include "puzzle/field/mahjong_root.h"
#include "puzzle/game/chip_collector.h"
#include "puzzle/mechanics/fireworks/firework_rocket.h"

namespace Mahjong::UI {
class IUIManager;
}

namespace Mahjong::Mechanics {

/// Plays one volley of rockets over the darkened board, and removes itself when its sparks have died.
class FireworksEffect : public Component {
public:
    /// Hits that lie so close together that they would hide one another.
    struct Group {
        std::vector<ChipInfo> Chips;
        Vec2 Center;

        bool MoveChips() const { return Chips.size() > 1; }
        /// Of three or more, the one in the middle stays.
        bool NeedToMove(const ChipInfo& chip) const;
    };

    FireworksEffect& Initialize(Handle<IFieldManager> fieldManager);
    /// Sends a rocket from the triplets' tiles to each target, and destroys the targets. Answers them in launch order.
    Task<std::vector<ChipInfo>> Execute(std::vector<ChipTriplet> triplets, std::vector<ChipInfo> targets,
                                        CancellationToken ct);
    /// The rockets burst where they start.
    Task<> FakeExecute(std::vector<ChipTriplet> triplets, CancellationToken ct);

private:
    std::vector<Group> MakeGroups(std::vector<ChipInfo> chips) const;
    Task<> ChipDestroy(ChipInfo target, int index, Vec3 start, Group group, CancellationToken ct);
    Task<> ChipMove(const ChipInfo& target, const Group& group, CancellationToken ct) const;
    void DestroyTargets(const std::vector<ChipInfo>& targets);
    void TintBackground(Color color, CancellationToken ct);
    void Shake(CancellationToken ct);
    Task<> RemoveLater();

    float _minClusterDistance = 0;
    Curve _chipMoveCurve;
    float _chipsMoveTime = 0;
    float _targetsOffset = 0;
    float _randomizePosition = 0;
    float _animationTime = 0;
    float _colorTime = 0;
    Color _activeColor, _disabledColor;
    Handle<SpriteRenderer> _background;
    /// How long the sparks need after the burst.
    float _lingerTime = 2;
    FIELDS(_minClusterDistance, _chipMoveCurve, _chipsMoveTime, _targetsOffset, _randomizePosition, _animationTime,
           _colorTime, _activeColor, _disabledColor, _background, _lingerTime);

    Inject<Core::Vibration::IVibrate> _vibrate;
    Inject<UI::IUIManager> _uiManager;
    Inject<Core::SoundSystem::ISoundService> _soundService;
    Inject<IChipCollector> _chipCollector;
    Inject<ICameraAnimations> _cameraAnimations;

    Handle<IFieldManager> _fieldManager;
    std::vector<Handle<FireworkRocket>> _rockets;
};

}
