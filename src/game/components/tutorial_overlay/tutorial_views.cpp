/*
 * Puts the inputs of the tutorial views into effect on scene nodes, and registers the views with
 * their controllers. Each view reads its `_input` in `WhenShown`, so the values are applied when
 * it is shown. The text view passes its values on to a `TutorialTextInfoUI` component, which
 * places the plate and sets the text.
 */
#include "game/components/tutorial_overlay/tutorial_views.h"

#include "core/views/view_base.h"
#include "core/views/view_controller.h"
#include "engine/text/text.h"
#include "engine/ui/canvas.h"

namespace Pelagrin::Game::Components {

class TutorialBackgroundView final : public View<ITutorialBackgroundView> {
    void WhenShown() override { _canvasGroup->BlocksTaps = _input->BlocksRaycasts; }

    Handle<CanvasGroup> _canvasGroup;

    FIELDS(_canvasGroup);
};

class TutorialHandView final : public View<ITutorialHandView> {
    void WhenShown() override {
        // The input holds x and y alone, so the depth is set to 0 here.
        _rectTransform->SetPosition(Vec3(_input->Position, 0));
        _rectTransform->SetAngle(_input->Rotation);
    }

    Handle<Node> _rectTransform;

    FIELDS(_rectTransform);
};

/// A text on a plate, at some height of the screen.
class TutorialTextInfoUI final : public Component {
public:
    void Setup(float screenPosition, std::string textInfo) {
        Node& plate = *_rectTransform;
        // Both anchors get the same height, so the plate hangs on one horizontal line: 0.25 puts
        // both at a quarter. Their x values are kept, and with them the horizontal layout.
        plate.SetAnchors({plate.AnchorMin().x, screenPosition}, {plate.AnchorMax().x, screenPosition});
        // An offset left from the template would shift the plate away from the height asked for.
        plate.SetAnchoredPosition({plate.AnchoredPosition().x, 0});
        SetInfo(std::move(textInfo));
    }
    void SetInfo(std::string textInfo) { _textInfoUI->SetText(std::move(textInfo)); }

private:
    Handle<Text> _textInfoUI;
    Handle<Node> _rectTransform;

    FIELDS(_textInfoUI, _rectTransform);
};

class TutorialTextInfoView final : public View<ITutorialTextInfoView> {
    void WhenShown() override { GetComponent<TutorialTextInfoUI>()->Setup(_input->ScreenAnchorByY, _input->Tooltip); }
};

class TutorialBackgroundViewController final : public ViewController<ITutorialBackgroundView> {};
class TutorialHandViewController final : public ViewController<ITutorialHandView> {};
class TutorialTextInfoViewController final : public ViewController<ITutorialTextInfoView> {};

REGISTER_TYPE(TutorialBackgroundView);
REGISTER_TYPE(TutorialHandView);
REGISTER_TYPE(TutorialTextInfoUI);
REGISTER_TYPE(TutorialTextInfoView);
REGISTER_VIEW(ITutorialBackgroundView, Tutorial, TutorialBackgroundViewController);
REGISTER_VIEW(ITutorialHandView, Tutorial, TutorialHandViewController);
REGISTER_VIEW(ITutorialTextInfoView, Tutorial, TutorialTextInfoViewController);

}
