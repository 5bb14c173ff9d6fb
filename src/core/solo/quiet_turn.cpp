/*
 * Takes the turn first and then checks once a frame until no popup is active, so later callers
 * queue behind it meanwhile.
 */
#include "core/solo/quiet_turn.h"

#include "core/views/view_model.h"
#include "runtime/loop.h"

namespace Pelagrin::Core::Solo {

Task<SoloControl> AwaitQuietTurn(Ref<ISoloThread> gate, Ref<ViewSystem::ViewModel> views) {
    SoloControl turn = co_await gate->ScheduleSolo();
    while (!views->GetAllPopupActiveViews(ViewSystem::ViewType::Popup).empty())
        co_await NextFrame();
    co_return turn;
}

}
