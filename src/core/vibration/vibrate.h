#pragma once

#include "runtime/object.h"

namespace Pelagrin::Core::Vibration {

class IVibrate : public virtual Object {
public:
    virtual void SetEnabled(bool value) = 0;
    virtual void VibrateLight() = 0;
    virtual void VibrateMedium() = 0;
    /// A light tap and, a moment later, a medium one.
    virtual void VibrateDouble() = 0;
};

}
