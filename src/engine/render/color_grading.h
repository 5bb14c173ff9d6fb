#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/render/bitmap.h"
#include "engine/scene/component.h"

namespace Pelagrin {

class Camera;
struct PassGrading;

/// A colour lookup: a strip of `Size` squares side by side, each `Size` pixels wide and high. Across a square red
/// grows to the right and green downwards; blue grows from square to square. The identity strip maps every colour
/// onto itself.
class ColorLookup {
public:
    /// Needs an opaque strip `Size` squared pixels wide and `Size` high, with `Size` at least 2; throws otherwise.
    explicit ColorLookup(Bitmap strip);

    /// The baked lookup `content/luts/<name>.png`, kept while anyone holds it. Throws, naming it, when it is missing
    /// or no strip.
    static std::shared_ptr<const ColorLookup> Load(std::string_view name);
    /// The identity strip of that size.
    static Bitmap IdentityStrip(int size);

    int Size() const { return _strip.Height; }
    const Bitmap& Strip() const { return _strip; }

private:
    Bitmap _strip;
};

/// Grades the picture of the camera on its node: the camera draws into a picture of its own, which then goes to the
/// screen through the lookup. While one runs, the screen is drawn whole every frame.
class ColorGrading final : public Component {
public:
    std::shared_ptr<const ColorLookup> Lookup;
    /// How much of the picture's own colour stays: 1 shows it as it is, 0 wholly through the lookup.
    float Blend = 1;

    /// What the camera's pass takes from a running grading on its node, if any.
    static std::optional<PassGrading> For(const Camera& camera);
};

}
