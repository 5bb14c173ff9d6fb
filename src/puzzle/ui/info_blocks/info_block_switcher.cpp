/*
 * Fills a popup's info area with one group at a time. A replacement shrinks the background to
 * nothing, rebuilds the blocks while they can't be seen, and grows it back.
 */
#include "puzzle/ui/info_blocks/info_block_switcher.h"

#include "engine/text/text.h"
#include "engine/tween/tween.h"
#include "engine/ui/layout.h"
#include "runtime/type_registry.h"

namespace Mahjong::UI {

REGISTER_TYPE(InfoBlockSwitcher);
REGISTER_TYPE(InfoBlockView);

void InfoBlockSwitcher::Show(const InfoBlockGroup& item) {
    if (std::exchange(_firstBlock, false))
        Build(item);
    else
        Switch(item, _cts.Restart(DestroyToken()));
}

void InfoBlockSwitcher::CalculateMaxPreferredHeight(const std::vector<std::string>& allBlocksDescription) {
    float height = 0;
    for (const std::string& description : allBlocksDescription) {
        // Measures in the real label, which is left holding the last text until `Build` sets the
        // proper one.
        _description->SetText(description);
        height = std::max(height, _description->PreferredSize(_description->GetNode().Size().x).y);
    }
    _descriptionLayoutElement->Height = height;
}

Text& InfoBlockSwitcher::GetDescriptionText() const {
    return *_description;
}

// The group is taken by value, since the caller's object may be gone by the time the first tween
// ends.
Task<> InfoBlockSwitcher::Switch(InfoBlockGroup group, CancellationToken ct) {
    // Throwing on cancel keeps a superseded switch from going on to `Build` with its outdated
    // group.
    co_await Tweens::Scale(_background, 0, _animationTime / 2).SetEase(_curve).Wait(ct, OnCancel::Throw);
    Build(group);
    co_await Tweens::Scale(_background, 1, _animationTime / 2).SetEase(_curve).Wait(ct);
}

void InfoBlockSwitcher::Build(const InfoBlockGroup& group) {
    for (const Handle<Node>& block : std::exchange(_prevBlocks, {}))
        block->DestroyNow();
    _description->SetText(group.FullDescription);
    for (const InfoBlockItem& item : group.Items) {
        _prevBlocks.push_back(item.Template.Instantiate(_placeholder));
        // A lone block keeps its full size; two side by side shrink to 0.8 each.
        _prevBlocks.back()->SetLocalScale(group.Items.size() == 1 ? 1 : 0.8f);
    }
}

void InfoBlockView::Localize(const InfoBlockViewPayload& payload) {
    for (const auto& [key, text] : _pairs) {
        if (const std::string* translation = payload.Localization.Find(key))
            text->SetText(*translation);
    }
}

}
