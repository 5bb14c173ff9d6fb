/*
 * Shows the stakes of a session group by group. Open builds the list and shows its first group,
 * then presses on a button wired with ForwardAfterBlocks advance the shared index until the list
 * is used up.
 */
#include "puzzle/ui/popups/stakes_popup_view.h"

#include "core/sound/sound_service.h"
#include "core/views/popup_animator.h"
#include "engine/ui/button.h"
#include "puzzle/ui/info_blocks/info_block_switcher.h"
#include "puzzle/ui/info_blocks/info_blocks_provider.h"

namespace Mahjong::UI {

// Meant for one call per popup, since nothing sets _groupIndex back to 0.
void StakesPopupView::Open(const SessionResult& sessionResult, const InfoBlockKeys& take, const InfoBlockKeys& ignore) {
    _infoBlocks = _infoBlocksProvider->Generate(sessionResult, _infoBlock->GetDescriptionText(), take, ignore);
    std::vector<std::string> descriptions;
    for (const InfoBlockGroup& group : _infoBlocks)
        descriptions.push_back(group.FullDescription);
    // Needs all descriptions before the first group is shown, so the height suits the longest one
    // too.
    _infoBlock->CalculateMaxPreferredHeight(descriptions);
    NextInfoBlock();
    _soundService->PlaySound(UISoundType::PopupSwoosh);
    _animator->Show();
}

void StakesPopupView::Forward(Borrowed<Button> button, Event<>& event) {
    button->OnClick
        .Subscribe(this,
                   [this, &event] {
                       PlayTapFeedback();
                       event.Invoke();
                   })
        .HeardOnlyWhile([&event] { return event.IsHeard(); });
}

void StakesPopupView::ForwardAfterBlocks(Borrowed<Button> button, Event<>& event) {
    button->OnClick
        .Subscribe(this,
                   [this, &event] {
                       PlayTapFeedback();
                       // With two groups, Open shows the first, the first press shows the second,
                       // and the second press raises the event.
                       if (!NextInfoBlock())
                           event.Invoke();
                   })
        .HeardOnlyWhile([this, &event] { return _groupIndex < _infoBlocks.size() || event.IsHeard(); });
}

Task<> StakesPopupView::CloseAndDispose(CancellationToken ct) {
    // Buttons go quiet before the hiding starts, so no event is raised during it.
    EndSubscriptions();
    co_await _animator->Hide(ct);
    Dispose();
}

bool StakesPopupView::NextInfoBlock() {
    if (_groupIndex >= _infoBlocks.size())
        return false;
    _infoBlock->Show(_infoBlocks[_groupIndex++]);
    return true;
}

}
