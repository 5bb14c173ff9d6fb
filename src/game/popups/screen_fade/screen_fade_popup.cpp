#include "game/popups/screen_fade/screen_fade_popup.h"

#include "core/views/view_base.h"
#include "core/views/view_controller.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"

namespace Pelagrin::Game::Popups {

class ScreenFadePopup final : public View<IScreenFadePopup> {
    static constexpr float DarkAlpha = 0.85f;

    void WhenCreated() override { _fade->SetAlpha(0); }

    Task<> PlayShow(CancellationToken) override {
        _tween.Kill();
        _fade->BlocksTaps = _input->RaycastTarget;
        _tween = Tweens::Fade(_fade, DarkAlpha, _input->FadeInDuration).SetEase(_input->FadeInEase);
        return _tween.Wait();
    }
    Task<> PlayHide(CancellationToken) override {
        _tween.Kill();
        _tween = Tweens::Fade(_fade, 0, _input->FadeOutDuration)
                     .SetDelay(_input->FadeOutDelay)
                     .OnComplete({this, [this] { _fade->BlocksTaps = false; }});
        return _tween.Wait();
    }

    Handle<Image> _fade;
    /// One fade at a time: a late fade-out must not clear the screen behind the next opener.
    Tween _tween;

    FIELDS(_fade);
};

class ScreenFadePopupController final : public ViewController<IScreenFadePopup> {};

REGISTER_TYPE(ScreenFadePopup);
REGISTER_VIEW(IScreenFadePopup, Screen, ScreenFadePopupController);

}
