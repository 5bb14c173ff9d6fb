#pragma once

#include "engine/timeline/timeline.h"

namespace Vantrel::Cabbage {

class AddSkinMarker final : public TimelineMarker {
public:
    std::string SkinName;

    FIELDS_AFTER(TimelineMarker, SkinName);
};

class RemoveSkinMarker final : public TimelineMarker {
public:
    std::string SkinName;

    FIELDS_AFTER(TimelineMarker, SkinName);
};

class ReplaceSkinMarker final : public TimelineMarker {
public:
    std::string Original;
    std::string Replacement;

    FIELDS_AFTER(TimelineMarker, Original, Replacement);
};

}
