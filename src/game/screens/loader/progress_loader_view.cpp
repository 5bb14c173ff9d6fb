/*
 * Draws the loader: one of three looks, and for the Progress look a built-in caption in the
 * device's language and a bar with a percentage. Setup picks the look, both when the view is shown
 * and when it is called on a view that is already up. LerpProgress moves the bar by calling
 * ShowProgress frame by frame.
 */
#include "game/screens/loader/progress_loader_view.h"

#include "core/views/view_controller.h"
#include "platform/platform_installer.h"

namespace Pelagrin::Game::Screens::Loader {

namespace {

/// Built in, because the loader is up before the strings are.
const char* LoadingText(Platform::SystemLanguage language) {
    using enum Platform::SystemLanguage;
    switch (language) {
    case Russian:
        return "Загрузка...";
    case Dutch:
    case German:
        return "Wird geladen...";
    case French:
        return "Chargement...";
    case Spanish:
        return "Cargando...";
    case Italian:
        return "Caricamento...";
    case Portuguese:
        return "Carregando...";
    case Japanese:
        return "ロード中...";
    case ChineseSimplified:
        return "正在加载……";
    case Korean:
        return "로딩 중...";
    case Ukrainian:
        return "Завантаження...";
    default:
        return "Loading...";
    }
}

class ProgressLoaderViewController final : public ViewController<IProgressLoaderView> {};

}

REGISTER_TYPE(ProgressLoaderView);
REGISTER_VIEW(IProgressLoaderView, Loader, ProgressLoaderViewController);

void ProgressLoaderView::Setup(Ref<ProgressLoaderViewInput> payload) {
    _canvas->OverrideSorting = true;
    _canvas->SortingOrder = payload->SortLayer;
    // None changes the canvas sorting alone and keeps the look, caption and progress that are
    // there.
    if (payload->LoaderType == LoaderType::None)
        return;

    // Stored before ShowProgress is called below, which returns early unless this is Progress.
    _loaderType = payload->LoaderType;
    _progressObject->SetActive(_loaderType == LoaderType::Progress);
    _loopObject->SetActive(_loaderType == LoaderType::Loop);
    _tintedLoopObject->SetActive(_loaderType == LoaderType::TintedLoop);
    if (_loaderType == LoaderType::Progress) {
        _titleText->SetText(LoadingText(Platform::Get<Platform::IDevice>()->Language()));
        ShowProgress(payload->Progress);
    }
}

void ProgressLoaderView::ShowTitle(const std::string& titleKey) {
    _titleText->SetKey(titleKey);
}

void ProgressLoaderView::ShowProgress(float value) {
    if (_loaderType != LoaderType::Progress || IsGone())
        return;
    _progress = value;
    // The cast drops the fraction: 0.756 reads as 75%, while the fill gets the exact value.
    _progressText->SetText(std::to_string(static_cast<int>(value * 100)) + "%");
    _progressBarFill->FillAmount = value;
}

Task<> ProgressLoaderView::LerpProgress(float sourceValue, float targetValue, TimeSpan timeSpan,
                                        CancellationToken cancellationToken) {
    auto duration = static_cast<float>(timeSpan.Seconds());
    // A duration of zero skips the loop, and with it the division, so the target shows at once.
    for (float elapsed = 0; elapsed < duration && !IsGone();) {
        elapsed += FrameTime::Delta();
        // The last frame usually overshoots: 0.52 s of 0.5 s gives 1.04, which is cut to 1.
        ShowProgress(std::lerp(sourceValue, targetValue, std::min(elapsed / duration, 1.0f)));
        co_await NextFrame();
        // Checked after the frame's wait, so a token cancelled beforehand still draws one step
        // before the bar jumps to full, whatever targetValue is.
        if (cancellationToken.IsCancelled()) {
            ShowProgress(1);
            co_return;
        }
    }
    ShowProgress(targetValue);
}

void ProgressLoaderView::WhenShown() {
    // The look is set while the node may still be inactive, so that it does not appear with the
    // previous one.
    Setup(_input);
    GetNode().SetActive(true);
}

Task<> ProgressLoaderView::PlayHide(CancellationToken) {
    GetNode().SetActive(false);
    return {};
}

}
