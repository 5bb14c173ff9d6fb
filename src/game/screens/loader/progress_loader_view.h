/*
 * Declares the loader's view, whose node holds three alternative looks, a title and a bar. The
 * handles are listed in FIELDS, while the look and the progress are plain state that Setup and
 * ShowProgress write.
 */
#pragma once

#include "core/views/view_base.h"
#include "engine/text/text.h"
#include "engine/ui/canvas.h"
#include "game/screens/loader/progress_loader.h"

namespace Pelagrin::Game::Screens::Loader {

/// It also stands in the first scene, before any service exists, so it depends on none.
class ProgressLoaderView final : public View<IProgressLoaderView> {
public:
    void Setup(Ref<ProgressLoaderViewInput> payload) override;
    void ShowTitle(const std::string& titleKey) override;
    void ShowProgress(float value) override;
    // The last value that ShowProgress accepted; calls made under another look leave it as it was.
    float Progress() const override { return _progress; }
    Task<> LerpProgress(float sourceValue, float targetValue, TimeSpan timeSpan,
                        CancellationToken cancellationToken = {}) override;

private:
    void WhenShown() override;
    Task<> PlayHide(CancellationToken token) override;
    // Stops work that outlives the view, such as a LerpProgress that resumes after its frame's
    // wait.
    bool IsGone() const { return IsDestroyed() || ViewState() == ViewState::Destroyed; }

    Handle<Image> _progressBarFill;
    Handle<Node> _loopObject;
    Handle<Node> _progressObject;
    Handle<Node> _tintedLoopObject;
    Handle<Text> _titleText;
    Handle<Text> _progressText;
    Handle<Canvas> _canvas;
    // Until Setup brings another type, ShowProgress does nothing.
    LoaderType _loaderType = LoaderType::None;
    float _progress = 0;

    FIELDS(_progressBarFill, _loopObject, _progressObject, _tintedLoopObject, _titleText, _progressText, _canvas);
};

}
