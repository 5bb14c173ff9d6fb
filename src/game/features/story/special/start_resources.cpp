/*
 * Shows a number of tickets in a popup and flies them into a counter on the screen. The controller
 * passes the count and the target from its input to the view, then shows it, and the view's
 * PlayShow runs two sequences one after the other: a swell over a dimmed screen, then a curved
 * flight. The counter is told of the tickets when the flight has ended, so what the player sees
 * land and what the counter shows stay in step.
 */
#include "core/data/avatar.h"
#include "core/data/roadmap.h"
#include "core/extensions/container_extensions.h"
#include "core/network/network_time.h"
#include "core/services/localization.h"
#include "core/services/tickets_rewards_config_service.h"
#include "core/sound/sound_service.h"
#include "core/tooltips/tooltip_controller.h"
#include "core/utilities/localization_utility.h"
#include "core/vibration/vibrate.h"
#include "core/views/popup_view.h"
#include "core/views/view_controller.h"
#include "core/views/view_holder.h"
#include "core/views/view_service.h"
#include "engine/scene/template.h"
#include "engine/text/text.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/components/rewards/gift_rewards_flight.h"
#include "game/components/rewards/reward_panel.h"
#include "game/components/rewards/reward_service.h"
#include "game/features/mahjong/resource_target.h"
#include "game/features/player/player_services.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/story_progress.h"
#include "game/features/story/special/special_config_service.h"
#include "game/features/story/special/special_rules.h"
#include "game/fsm/state_machine.h"
#include "game/popups/screen_fade/screen_fade_popup.h"
#include "game/screens/components/go_story_special_button/go_story_special_button_view.h"
#include "runtime/format.h"
#include "runtime/loop.h"
#include "runtime/streams.h"

namespace Pelagrin::Game::Features::Story::Special {

using Core::SoundSystem::UISoundType;
using Popups::IScreenFadePopup;
using Popups::ScreenFadePopupInput;

namespace {

/// The start tickets: they swell, then fly along a curve into the counter, which counts them in.
class StorySpecialStartResourcesView final : public Core::ViewSystem::View<IStorySpecialStartResourcesView> {
public:
    // Has to run before the view is shown, since PlayShow reads the count and the target kept here
    // once the tickets land.
    void Setup(int count, Handle<IResourceTarget> resourceTarget) override {
        _count = count;
        _target = std::move(resourceTarget);
        _countText->SetText(Format("x{0}", count));
    }

private:
    Task<> PlayShow(CancellationToken token) override {
        const Handle<Node> image = NodeOf(_rewardImage.Get());
        _main.Kill();
        // The dimmer goes up with the swell and is hidden again just before the flight.
        _views->Show<IScreenFadePopup>(Make<ScreenFadePopupInput>(0.2f, 0.2f, 0.f, true));
        // The steps add up to 1.15 seconds: a 0.2 pause, 0.4 growing to 1.25, 0.15 settling back
        // to 1 and a 0.4 rest. The callback at 0.6 falls where the growth ends (0.2 + 0.4), so the
        // particles and the sound mark the peak; change the pause or the growth and this position
        // has to move with them.
        _main = Sequence(this)
                    .AppendInterval(0.2f)
                    .Append(Tweens::Scale(image, 1.25f, 0.4f))
                    .InsertCallback(0.6f, {this,
                                           [this] {
                                               _particles->SetActive(true);
                                               _sounds->PlaySound(UISoundType::SoloEventReward);
                                           }})
                    .Append(Tweens::Scale(image, 1.f, 0.15f).SetEase(Ease::OutSine))
                    .AppendInterval(0.4f);
        _main.SetEase(Ease::InQuad);
        co_await _main.Wait(token);

        std::vector<Vec3> path;
        // Control points left empty are skipped. The final position is appended in any case, so
        // with no usable point the path still has its end.
        for (const Handle<Node>& point : _controlPoints)
            if (point)
                path.push_back(point->Position());
        path.push_back(_input->FinalPosition);
        _jump.Kill();
        _views->HideView<IScreenFadePopup>();
        // Everything is inserted at 0 and runs together, so the sequence lasts as long as its
        // longest part, the 0.7 second path. The text has faded by 0.5 and the image has shrunk by
        // 0.6, both before the landing.
        _jump = Sequence(this)
                    .Insert(0, Tweens::Fade(_countText, 0, 0.5f))
                    .Insert(0, Tweens::Scale(image, 0.3f, 0.6f).SetEase(Ease::InQuad))
                    .Insert(0, Tweens::Path(image, path, 0.7f, PathType::CatmullRom).SetEase(Ease::InQuad));
        co_await _jump.Wait(token);
        image->SetActive(false);
        _sounds->PlaySound(UISoundType::EnergyHit);
        // The flight plays without a target too; there is then just no counter to animate.
        if (_target) {
            _target->ImpactEffect();
            _target->AnimateCounterToValue(_count, true);
        }
    }

    Handle<Image> _rewardImage;
    std::vector<Handle<Node>> _controlPoints;
    Handle<Text> _countText;
    Handle<Node> _particles;
    int _count = 0;
    Handle<IResourceTarget> _target;
    Sequence _main;
    Sequence _jump;
    Inject<Core::SoundSystem::ISoundService> _sounds;
    Inject<Core::ViewSystem::IViewService> _views;

    FIELDS(_rewardImage, _controlPoints, _countText, _particles);
};

class StorySpecialStartResourcesController final
    : public Core::ViewSystem::ViewController<IStorySpecialStartResourcesView> {
public:
    Task<> StartFlow() override {
        // The setup comes first because ShowView leads to the animation that uses these values.
        _view->Setup(_input->Count, _input->ResourceTarget);
        return ShowView();
    }
};

}

REGISTER_TYPE(StorySpecialStartResourcesView);
REGISTER_VIEW(IStorySpecialStartResourcesView, Popup, StorySpecialStartResourcesController);

}
