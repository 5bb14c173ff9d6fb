#pragma once

#include "puzzle/ui/info_blocks/info_block.h"
#include "puzzle/ui/ui_view.h"
#include "runtime/task.h"

namespace Mahjong::UI {

class IInfoBlock;
class IInfoBlocksProvider;

/// A popup that walks the player through what is at stake, one group for each press, before it lets them give up.
class StakesPopupView : public TappableView {
protected:
    void Open(const SessionResult& sessionResult, const InfoBlockKeys& take, const InfoBlockKeys& ignore);
    /// Lets the button raise the event until the popup closes.
    void Forward(Borrowed<Button> button, Event<>& event);
    /// The same, but it first shows the groups that are left.
    void ForwardAfterBlocks(Borrowed<Button> button, Event<>& event);
    Task<> CloseAndDispose(CancellationToken ct);

    Handle<PopupAnimator> _animator;

private:
    bool NextInfoBlock();

    Inject<IInfoBlocksProvider> _infoBlocksProvider;
    Handle<IInfoBlock> _infoBlock;
    std::vector<InfoBlockGroup> _infoBlocks;
    size_t _groupIndex = 0;

    FIELDS(_animator, _infoBlock);
};

}
