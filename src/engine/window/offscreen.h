#pragma once

#include "engine/render/graphics_device.h"

namespace Pelagrin {

/// The device for drawing with no display. Its context is made by the first call, so runs that take no picture never
/// pay for one. Not for a process that has a window.
GraphicsDevice& OffscreenDevice();

}
