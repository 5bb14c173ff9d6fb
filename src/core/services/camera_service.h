#pragma once

#include "runtime/object.h"

namespace Pelagrin {
class Camera;
}

namespace Pelagrin::Core::Services {

class ICameraProvider : public virtual Object {
public:
    virtual Handle<Camera> ProjectCamera() const = 0;
};

/// The one camera that lasts the whole run.
class ICameraService : public virtual Object {
public:
    virtual Handle<Camera> ProjectCamera() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
};

}
