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
        if (!EndLastFade())
            return {};
        _fade->BlocksTaps = _input->RaycastTarget;
        _tween = Tweens::Fade(_fade, DarkAlpha, _input->FadeInDuration).SetEase(_input->FadeInEase);
        return _tween.Wait();
    }
    Task<> PlayHide(CancellationToken) override {
        if (!EndLastFade())
            return {};
        _tween = Tweens::Fade(_fade, 0, _input->FadeOutDuration)
                     .SetDelay(_input->FadeOutDelay)
                     .OnComplete({this, [this] { _fade->BlocksTaps = false; }});
        return _tween.Wait();
    }

    /// Whether the view still stands. Killing the last fade resumes its waiter at once, and that may be a restart
    /// taking down the old game's views, this one among them, while a panel queued behind another shows its own fade:
    /// then nothing is left to fade and the show or hide ends at once.
    bool EndLastFade() {
        _tween.Kill();
        return static_cast<bool>(_fade);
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
