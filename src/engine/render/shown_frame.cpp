#include "engine/render/shown_frame.h"

#include <algorithm>
#include <cstring>

#include "engine/render/texture.h"

namespace Pelagrin {

namespace {

template <class Kept, class Given, class Convert>
bool Update(std::vector<Kept>& kept, const Given& given, Convert convert, bool& differs) {
    std::vector<Kept> fresh;
    fresh.reserve(std::size(given));
    for (const auto& item : given)
        fresh.push_back(convert(item));
    if (!differs && fresh == kept)
        return false;
    kept = std::move(fresh);
    return differs = true;
}

template <class T>
void UpdateBytes(std::vector<T>& kept, std::span<const T> given, bool& differs) {
    const bool same = kept.size() == given.size() && std::memcmp(kept.data(), given.data(), given.size_bytes()) == 0;
    if (same && !differs)
        return;
    kept.assign(given.begin(), given.end());
    differs = true;
}

}

bool ShownFrame::Differs(const DrawData& frame, int width, int height) {
    bool differs = !_known || width != _width || height != _height;
    _known = true;
    _width = width;
    _height = height;
    Update(
        _passes, frame.Passes,
        [](const DrawPass& pass) {
            return Pass{pass.View, pass.Clear, pass.Target, pass.Target ? pass.Target->Revision() : 0};
        },
        differs);
    Update(
        _batches, frame.Batches,
        [](const DrawBatch& batch) {
            Batch kept{batch.Pass, batch.Clip,         batch.Stencil,  {},
                       {},         batch.TextureCount, batch.FirstRun, batch.RunCount};
            for (int slot = 0; slot < batch.TextureCount; ++slot) {
                kept.Textures[slot] = batch.Textures[slot];
                kept.Revisions[slot] = batch.Textures[slot]->Revision();
            }
            return kept;
        },
        differs);
    Update(
        _runs, frame.Runs,
        [](const DrawRun& run) { return Run{run.FirstIndex, run.IndexCount, run.Slot, run.Shading}; }, differs);
    UpdateBytes(_vertices, frame.Vertices, differs);
    UpdateBytes(_indices, frame.Indices, differs);
    return differs;
}

}
