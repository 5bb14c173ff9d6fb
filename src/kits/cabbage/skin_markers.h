#pragma once

#include "engine/timeline/timeline.h"

namespace Vantrel::Cabbage {

/// Changes the skins of the bound `CompositeSkin`; it also fires when playback starts after it.
class SkinMarker : public TimelineMarker {
public:
    SkinMarker() { Retroactive = true; }
    std::string NotificationId() const override { return "Skin Marker"; }
};

class AddSkinMarker final : public SkinMarker {
public:
    std::string SkinName;

    FIELDS_AFTER(TimelineMarker, SkinName);
};

class RemoveSkinMarker final : public SkinMarker {
public:
    std::string SkinName;

    FIELDS_AFTER(TimelineMarker, SkinName);
};

class ReplaceSkinMarker final : public SkinMarker {
public:
    std::string Original;
    std::string Replacement;

    FIELDS_AFTER(TimelineMarker, Original, Replacement);
};

}
