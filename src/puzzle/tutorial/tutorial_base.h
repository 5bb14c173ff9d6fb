#pragma once

#include "puzzle/api/tutorial.h"
#include "puzzle/game/chip_collector.h"
#include "puzzle/tutorial/tutorial_scopes.h"
#include "puzzle/ui/fwd.h"
#include "puzzle/utils/chip_scopes.h"
#include "runtime/loop.h"

namespace Mahjong::Tutorial {

/// The base of the guided tutorials. A step is a block that holds some of these guards while it waits for the player.
/// The level table names a tutorial by its class, so each is a `REGISTER_TYPE`.
class TutorialBase : public ITutorial {
public:
    virtual API::TutorialOrder TutorialOrder() const { return API::TutorialOrder::Start; }

protected:
    /// `position` is on the board. The hand stays there while the camera zooms or the window changes.
    [[nodiscard]] ViewScope CreateHand(Vec2 position, float rotation);
    [[nodiscard]] ViewScope CreateBackground();
    /// `position` is a fraction of the screen's height, from the bottom, on the phone that the lessons' boards are laid
    /// out for. The text keeps to that row of the board while the camera zooms or the window changes.
    [[nodiscard]] ViewScope CreateInfo(float position, const std::string& key);
    [[nodiscard]] ChipsNoInteractableScope ChipsNoInteractable(const ChipPredicate& predicate);
    [[nodiscard]] TutorialOverlayScope CreateOverlay(const ChipPredicate& predicate = IsUncovered);
    [[nodiscard]] UIInteractableScope DisableUIInteractable();

    /// Ends when the next tile enters the slot row.
    Task<> ChipAdded(CancellationToken ct);

    static bool IsUncovered(IChip& chip) { return !chip.Overlap(); }

    Inject<IFieldManager> _fieldManager;
    Inject<IChipCollector> _chipCollector;
    Inject<UI::IUIManager> _uiManager;
    Inject<IMahjongRoot> _root;
};

}
