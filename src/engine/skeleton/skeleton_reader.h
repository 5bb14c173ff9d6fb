#pragma once

#include "engine/skeleton/skeleton_data.h"

namespace Pelagrin {

class Json;

/// docs/animation.md has the format. Mistakes throw `JsonError`; `origin` names the file in later errors.
std::shared_ptr<const SkeletonData> ReadSkeleton(const Json& json, std::string origin);

}
