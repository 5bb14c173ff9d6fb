/*
 * Loads and checks colour lookup strips, and tells a camera's pass which one to use. `Load` finds
 * a strip by name and leaves the check of its shape to the constructor; `For` pairs a running
 * component's lookup with its blend. The cache holds weak pointers, so a strip is freed with its
 * last user and read again on the next request.
 */
#include "engine/render/color_grading.h"

#include <map>
#include <stdexcept>

#include "engine/assets/assets.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "runtime/type_registry.h"

namespace Pelagrin {

REGISTER_TYPE(ColorGrading);

ColorLookup::ColorLookup(Bitmap strip) : _strip(std::move(strip)) {
    const int size = _strip.Height;
    // A lookup of size 16 must be 256 by 16.
    if (_strip.Channels != 4 || size < 2 || _strip.Width != size * size)
        throw std::runtime_error("A colour lookup must be a strip " + std::to_string(size * size) +
                                 " pixels wide and " + std::to_string(size) + " high, not " +
                                 std::to_string(_strip.Width) + " by " + std::to_string(_strip.Height) + ".");
    // Alpha is every fourth byte from index 3; whatever the file held there becomes opaque.
    for (size_t alpha = 3; alpha < _strip.Bytes.size(); alpha += 4)
        _strip.Bytes[alpha] = 255;
}

std::shared_ptr<const ColorLookup> ColorLookup::Load(std::string_view name) {
    static std::map<std::string, std::weak_ptr<const ColorLookup>, std::less<>> loaded;
    const auto found = loaded.find(name);
    if (found != loaded.end()) {
        if (std::shared_ptr<const ColorLookup> kept = found->second.lock())
            return kept;
    }
    const std::string file = (Assets::BakedFolder() / "luts" / (std::string(name) + ".png")).string();
    std::shared_ptr<const ColorLookup> lookup;
    try {
        lookup = std::make_shared<const ColorLookup>(Bitmap::ReadPng(file));
    } catch (const std::exception& error) {
        throw std::runtime_error("The colour lookup \"" + std::string(name) + "\": " + error.what());
    }
    // Reached only after a successful load, so a failed one leaves no entry; an expired entry is
    // replaced.
    loaded[std::string(name)] = lookup;
    return lookup;
}

Bitmap ColorLookup::IdentityStrip(int size) {
    Bitmap strip(size * size, size);
    const auto level = [size](int step) {
        // Spreads the steps over 0 to 255, rounded to the nearest: at size 32, step 3 gives (765 +
        // 15) / 31 = 25. Size 1 would divide by zero.
        return static_cast<std::uint8_t>((step * 255 + (size - 1) / 2) / (size - 1));
    };
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size * size; ++x) {
            std::uint8_t* pixel = &strip.Bytes[(static_cast<size_t>(y) * strip.Width + x) * 4];
            // At size 16, column 35 is column 3 of square 2: red takes step 3 and blue step 2.
            pixel[0] = level(x % size);
            pixel[1] = level(y);
            pixel[2] = level(x / size);
            pixel[3] = 255;
        }
    }
    return strip;
}

std::optional<PassGrading> ColorGrading::For(const Camera& camera) {
    const Handle<ColorGrading> grading = camera.GetComponent<ColorGrading>();
    if (!grading || !grading->IsRunning() || !grading->Lookup)
        return std::nullopt;
    return PassGrading{grading->Lookup, std::clamp(grading->Blend, 0.0f, 1.0f)};
}

}
