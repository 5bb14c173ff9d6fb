#pragma once

#include "core/views/view.h"
#include "runtime/date_time.h"

namespace Pelagrin::Game::Screens::Loader {

ENUM(LoaderType, None = 0, Progress = 1, Loop = 2, TintedLoop = 3);

class ProgressLoaderViewInput final : public Object {
public:
    ProgressLoaderViewInput(int sortLayer, Loader::LoaderType loaderType, float progress = 0)
        : SortLayer(sortLayer), LoaderType(loaderType), Progress(progress) {}

    /// The sorting order of the loader's canvas.
    int SortLayer;
    Loader::LoaderType LoaderType;
    /// Where the bar starts.
    float Progress;
};

/// The sorting order that lifts the loader above the curtains.
inline constexpr int OverCurtainSortLayer = 10;

/// Covers the game while it starts, downloads content or signs in.
class IProgressLoaderView : public IView<ProgressLoaderViewInput> {
public:
    virtual void Setup(Ref<ProgressLoaderViewInput> payload) = 0;
    virtual void ShowTitle(const std::string& titleKey) = 0;
    /// Only the `Progress` look shows it.
    virtual void ShowProgress(float value) = 0;
    /// What the bar shows.
    virtual float Progress() const = 0;
    /// Cancelling it fills the bar.
    virtual Task<> LerpProgress(float sourceValue, float targetValue, TimeSpan timeSpan,
                                CancellationToken cancellationToken = {}) = 0;
};

}
