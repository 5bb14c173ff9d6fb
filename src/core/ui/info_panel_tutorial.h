#pragma once

#include "engine/render/renderer.h"
#include "engine/tween/tween.h"

namespace Pelagrin::Core::UiKit {

class InfoPanelTutorialStep final : public Component {
public:
    /// Grows to full size and pauses. A time of 0 means the step's own.
    Task<> PlayAnimation(CancellationToken token, float constTimePerElement);

private:
    void WhenCreated() override { GetNode().SetLocalScale(0); }
};

/// Explains a feature in steps that come in one after another.
class InfoPanelTutorialView final : public Component {
public:
    /// Once in the view's life. It ends when the continue caption has appeared.
    Task<> Show(float constPlayTime = 0, bool hideBackground = false, bool animateHeader = true);
    bool IsLastStepPassed() const { return _isLastStepPassed; }

private:
    void WhenCreated() override;
    Tween PlayLeadIn(bool isBrief, bool hideBackground, bool animateHeader);

    std::vector<Handle<InfoPanelTutorialStep>> _stepObjects;
    Handle<Node> _continueText;
    Handle<Renderer> _background;
    Handle<Node> _header;
    bool _isShowing = false;
    bool _isLastStepPassed = false;

    FIELDS(_stepObjects, _continueText, _background, _header);
};

}
