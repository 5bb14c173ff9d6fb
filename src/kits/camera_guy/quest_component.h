#pragma once

#include "runtime/math.h"
#include "runtime/object.h"

#include <string>

namespace Vantrel::CameraGuy {

/// A quest's scene whose timelines may start from where the camera stands.
class IQuestComponent : public virtual Pelagrin::Object {
public:
    /// Points the first static frame of the timeline after the named director at the camera's position.
    virtual void TryUpdateTimelineCameraPosition(Pelagrin::Vec2 cameraPosition, std::string directorName) = 0;
};

}
