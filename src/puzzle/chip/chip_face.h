#pragma once

#include "engine/scene/component.h"
#include "puzzle/chip/chip.h"

namespace Pelagrin::Core::SoundSystem {
class IMechanicsSoundService;
}

namespace Mahjong::Chip {

class ChipRenderer;

/// A face that moves. It follows its tile's sorting order and colour.
class ChipFaceAnimated : public Component {
public:
    virtual void Initialize(ChipRenderer& chipRenderer, Ref<Core::SoundSystem::IMechanicsSoundService> soundService);
    /// The tile is being destroyed, as the given one of several.
    virtual Task<> Destroy(int serialNumberOfDestroy, bool addDestroyDelay) = 0;
    virtual void SetColor(Color color);
    virtual void UpdateLayer(int layer);
    virtual void OnOverlapChanged(bool overlap) {}
    virtual void OnFieldChanged(bool onField) {}

protected:
    /// The sorting order of a face's farewell: above the slot row.
    static constexpr int FarewellLayer = 120;

    /// Of three tiles that go together, one plays.
    static bool PlaysFarewell(int serialNumberOfDestroy) { return serialNumberOfDestroy % 3 == 2; }
    /// Lets a part of the face outlive the tile.
    void Detach(Node& part) const;

    Ref<Core::SoundSystem::IMechanicsSoundService> SoundService;
    Handle<ChipRenderer> _renderer;
};

}
