/*
 * Turns removed tiles into a count, shown on the counter view and announced through OnCollect.
 * Triplets, bombs and fireworks all end in Remove, where a subclass decides what counts, and it
 * calls CountOne for each hit.
 */
#include "puzzle/mechanics/slots/collect_controller.h"

#include "core/logging/log.h"
#include "puzzle/ui/hud/mechanic_counter.h"

namespace Mahjong::Mechanics {

CollectController::CollectController(CollectMechanics mechanic, Handle<UI::IMechanicCounter> counter)
    : Mechanic(mechanic), _counter(std::move(counter)) {
    _counter->SetAmount(0);
}

void CollectController::OnTripletCollapse(const ChipTriplet& triplet) {
    Remove({triplet.Items.begin(), triplet.Items.end()});
}

void CollectController::OnActionEnded(ActionTypes action, const ActionPayload& payload) {
    if (action != ActionTypes::Fireworks)
        return;
    // An empty payload becomes an empty any, so the cast below gives null for it just as for a
    // wrong type, and both end in the log.
    const std::any first = payload.empty() ? std::any() : payload.front();
    if (const auto* chips = std::any_cast<std::vector<ChipInfo>>(&first))
        Remove(*chips);
    else
        Log::Mahjong::Error("Can't get chips of action {0}, payload: {1}", action, std::string(first.type().name()));
}

void CollectController::CountOne() {
    ++_collected;
    if (_counter)
        _counter->SetAmount(_collected);
    // Raised once for each hit: a triplet whose three tiles pass the filter raises it three times.
    OnCollect.Invoke(Mechanic);
}

void CollectController::Dispose() {
    // The handle is emptied first, so a second Dispose does nothing and CountOne skips the view.
    if (const Handle<UI::IMechanicCounter> counter = std::exchange(_counter, nullptr))
        counter->Dispose();
}

Ref<CounterControllerBase> CounterControllerBase::WithFilter(CollectFilter filter) {
    _filter = std::move(filter);
    return this;
}

void CounterControllerBase::Remove(const std::vector<ChipInfo>& chips) {
    for (const ChipInfo& chip : chips) {
        if (_filter.Accepts(chip.ProxyType))
            CountOne();
    }
}

}
