#pragma once

#include "engine/scene/component.h"
#include "puzzle/api/ui_view.h"
#include "puzzle/ui/fwd.h"

namespace Pelagrin {
class CanvasGroup;
}

namespace Mahjong::UI {

/// The base of every view of the puzzle screen: `class FooView : public UIView, public IFooView`.
class UIView : public Component, public virtual IUIView {
public:
    Node& Root() const override { return GetNode(); }
    bool Interactable() const override;
    void SetInteractable(bool value) override;
    bool Visibility() const override;
    void SetVisibility(bool value) override;
    bool BlocksRaycast() const override;
    void SetBlocksRaycast(bool value) override;

    /// Raises `OnDispose` and destroys the view's node, once.
    void Dispose() override;

    /// The group on the view's own node, which gets one if the template gave it none.
    CanvasGroup& Group() const;

private:
    bool _disposed = false;
};

/// A view with buttons, which answer with sound and vibration.
class TappableView : public UIView {
protected:
    void PlayTapFeedback();

    Inject<ISoundService> _soundService;
    Inject<IVibrate> _vibrate;
};

}
