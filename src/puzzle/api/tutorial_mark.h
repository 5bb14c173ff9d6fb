#pragma once

#include "engine/scene/component.h"

namespace Mahjong::API {

/// Names a scene object that a tutorial shows or hides.
class TutorialMark : public Component {
public:
    std::string ID;
    FIELDS(ID);
};

class TutorialMarkController {
public:
    explicit TutorialMarkController(std::string_view targetName);

    /// Does nothing when no mark has the name.
    void SetActive(bool enable) const;

private:
    Handle<TutorialMark> _currentMark;
};

}
