#pragma once

#include "engine/scene/component.h"
#include "engine/tween/curve.h"
#include "puzzle/api/element_icons.h"
#include "puzzle/ui/fwd.h"
#include "runtime/task.h"

namespace Mahjong::Tutorial {
struct MechanicTutorialResult;
}

namespace Mahjong::UI {

using Tutorial::MechanicTutorialResult;

/// How many levels are left until the next new element. `actualLevel` is the number of the level just won.
class WinScreenProgressBarView final : public Component {
public:
    /// Shows the bar as it stood before the win.
    void Initialize(int actualLevel, const MechanicTutorialResult& result);
    void UpdateCounter(int actualLevel, const MechanicTutorialResult& result);

private:
    /// Answers the share of the bar that `done` levels fill.
    float ShowCount(int done, const MechanicTutorialResult& result);
    void PlaceIcon(TutorialTypes type);

    Handle<Image> _progressBarMask;
    Handle<Image> _elementIcon;
    Handle<Text> _progressText;
    float _fillTime = 0.3f;
    Curve _fillEase = Ease::OutQuad;
    Handle<Animation> _animations;
    std::string _appearanceClip;
    Ref<ElementsProgressBarIconsSO> _icons;

    FIELDS(_progressBarMask, _elementIcon, _progressText, _fillTime, _fillEase, _animations, _appearanceClip, _icons);
};

}
