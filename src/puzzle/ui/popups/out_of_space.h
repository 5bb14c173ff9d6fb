#pragma once

#include "puzzle/ui/ui_view.h"
#include "runtime/task.h"

namespace Mahjong::UI {

/// Says for a moment why the level is lost.
class IOutOfSpaceView : public virtual IUIView {
public:
    /// Ends when the message has gone, and has disposed itself.
    virtual Task<> Show(std::string localizeId, CancellationToken ct) = 0;
};

class OutOfSpaceUI final : public UIView, public IOutOfSpaceView {
public:
    Task<> Show(std::string localizeId, CancellationToken ct) override;

private:
    Inject<ILocalization> _localization;
    Inject<ISoundService> _soundService;
    Handle<PopupAnimator> _animator;
    Handle<Text> _text;

    FIELDS(_animator, _text);
};

}
