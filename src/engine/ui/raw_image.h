#pragma once

#include "engine/ui/graphic.h"

namespace Pelagrin {

class RenderTexture;

/// Shows what a camera draws into a texture; nothing without one.
class RawImage : public Graphic {
public:
    std::shared_ptr<RenderTexture> Texture;

    Vec2 PreferredSize(std::optional<float> width = {}) const override;
    void Draw(DrawList& list, const DrawContext& context) override;
};

}
