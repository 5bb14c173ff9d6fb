#include "puzzle/boosters/booster.h"
#include "puzzle/mechanics/blockers/blockers_locator.h"
#include "puzzle/mechanics/lock/lock_blockers.h"
#include "puzzle/tutorial/tutorial_base.h"
#include "runtime/type_registry.h"

namespace Mahjong::Tutorial {

using Mechanics::KeyBlocker;

/// Explains the key, lets the player take a tile, and then has them use it. It follows the board's first key.
class SuitcaseTutorial final : public TutorialBase {
public:
    Task<> ShowTutorial(CancellationToken ct) override;

private:
    static constexpr const char* INFO_TEXT_LOCALIZATION_KEY = "ui/newelement/18";
    static constexpr float TextHeight = 0.3585f;
    static constexpr Vec2 HandPosition{2.4f, 3.3f};
    static constexpr float HandRotation = 30;

    Task<> Guide(Ref<KeyBlocker> key, CancellationToken ct);
    Task<> Explain(CancellationToken ct);
    Task<> PointAtKey(Ref<KeyBlocker> key, CancellationToken ct);
    /// Ends once the board has taken in the next move.
    Task<> ChipSettled(CancellationToken ct);

    Inject<IBoosterManager> _boosterManager;
    Inject<Mechanics::BlockersLocator> _blockersLocator;
};

REGISTER_TYPE(SuitcaseTutorial);

Task<> SuitcaseTutorial::ShowTutorial(CancellationToken ct) {
    const auto keys = _blockersLocator->GetBlockers<KeyBlocker>(MechanicsTypes::Key);
    if (keys.empty())
        co_return;

    // The key may be used in any phase, and there is nothing left to teach then.
    const CancellationSource untilUsed(ct);
    keys.front()->OnOpened.Subscribe(this, [untilUsed] { untilUsed.Cancel(); });
    co_await SuppressCancellation(Guide(keys.front(), untilUsed.Token()));
    EndSubscriptions();
    ct.ThrowIfCancelled();
}

Task<> SuitcaseTutorial::Guide(Ref<KeyBlocker> key, CancellationToken ct) {
    const auto lock = DisableUIInteractable();
    co_await Explain(ct);
    // A key does not open a covered suitcase, so freezing the board around one would leave no move.
    while (Mechanics::IsOverlapped(key->Target()) || Mechanics::IsOverlapped(key->LockBlocker->Target()))
        co_await ChipSettled(ct);
    co_await PointAtKey(key, ct);
}

Task<> SuitcaseTutorial::Explain(CancellationToken ct) {
    const auto background = CreateBackground();
    const auto info = CreateInfo(TextHeight, INFO_TEXT_LOCALIZATION_KEY);
    const auto overlay = CreateOverlay([](IChip& chip) { return !chip.Overlap() && chip.Position().y > 0; });
    co_await ChipSettled(ct);
}

Task<> SuitcaseTutorial::PointAtKey(Ref<KeyBlocker> key, CancellationToken ct) {
    const auto isTaught = [key](IChip& chip) { return key->Target() == &chip || key->LockBlocker->Target() == &chip; };
    const auto frozen = ChipsNoInteractable(std::not_fn(isTaught));
    const auto background = CreateBackground();
    const auto overlay = CreateOverlay(isTaught);
    const auto hand = CreateHand(HandPosition, HandRotation);
    _boosterManager->OnBoosterActivated.Subscribe(hand.View().Get(), [view = hand.View()] { view->Dispose(); });
    co_await WhenCancelled(ct);
}

Task<> SuitcaseTutorial::ChipSettled(CancellationToken ct) {
    co_await ChipAdded(ct);
    co_await Delay(0.1f, ct);
}

}
