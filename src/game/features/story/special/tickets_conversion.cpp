/*
 * Turns the special story's leftover tickets into resources. The service decides when: on the
 * timer's end, after a completed story or after the popup's closing. It then shows a panel, whose
 * controller fills the view and waits for the Continue tap, while the view plays the charge, the
 * burst and the gifts. The panel changes no balance itself; the service removes the tickets and
 * credits the rewards after the panel's Show has been awaited. Both sides work out the rewards
 * from the same conversion table.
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
#include "core/views/view_model.h"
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
#include "game/features/shop/shop_view_factory.h"
#include "game/features/story/special/special_config_service.h"
#include "game/features/story/special/special_rules.h"
#include "game/fsm/state_machine.h"
#include "game/popups/screen_fade/screen_fade_popup.h"
#include "game/screens/components/go_story_special_button/go_story_special_button_view.h"
#include "runtime/format.h"
#include "runtime/loop.h"
#include "runtime/streams.h"

namespace Pelagrin::Game::Features::Story::Special {

using Core::ResourceSystem::ResourceBundle;
using Core::SoundSystem::UISoundType;
using Popups::IScreenFadePopup;
using Popups::ScreenFadePopupInput;

namespace {

constexpr const char* ConversionDescriptionKey = "ui/special/09";
constexpr const char* ConversionTitleKey = "ui/special/10";

/// The tickets left at the end: they charge, burst, and become the rewards of the conversion table.
class StorySpecialTicketsConversionView final : public PopupView<IStorySpecialTicketsConversionView> {
public:
    // Called before the show animation. The bundle isn't displayed yet: it is kept until the
    // burst, when the gifts are spawned from it.
    void Setup(std::string title, std::string description, int ticketsCount, ResourceBundle bundle) override {
        _title->SetText(std::move(title));
        _description->SetText(std::move(description));
        _ticketsCount->SetText(Format("x{0}", ticketsCount));
        _bundle = std::move(bundle);
    }

private:
    void WhenCreated() override {
        // The button's own tap feedback is off because the controller answers the tap with its own
        // vibration and sound.
        Forward(_continueButton, OnContinue, Core::ViewSystem::TapFeedback::None);
        // The ticket starts at scale zero so that the first tween can make it pop up, and the
        // button stays inactive so that Continue can't be tapped before the gifts are out.
        NodeOf(_ticketImage.Get())->SetLocalScale(Vec3(0));
        NodeOf(_continueButton.Get())->SetActive(false);
    }

    // The steps are awaited one by one. With the default timings the ticket grows for 0.5 seconds,
    // rests for 0.15, trembles for 0.15 and charges for 0.9, so the burst comes about 1.7 seconds
    // after the base animation.
    Task<> PlayShow(CancellationToken token) override {
        co_await PopupViewBase::PlayShow(token);
        const Handle<Node> ticket = NodeOf(_ticketImage.Get());
        const TicketsConversionAnimationConfig& config = AnimationConfig();
        co_await Tweens::Scale(ticket, 1, config.ScaleUpDuration).SetEase(config.ScaleUpCurve);
        // The configured delay is split in two halves, one still and one with a slight tremble of
        // strength 2, so a delay of 0.3 gives 0.15 seconds to each.
        co_await Delay(config.DelayBeforeMainAnimation / 2, token);
        co_await Tweens::ShakeRotation(ticket, config.DelayBeforeMainAnimation / 2, Vec3(0, 0, 2), 3);
        _charge->SetActive(true);
        // The shake and the growth start together and share their duration and ease, so the ticket
        // reaches its final scale just as the shaking ends and the burst takes its place.
        co_await Sequence(this)
            .Insert(0, Tweens::ShakeRotation(ticket, config.MainAnimationDuration, Vec3(0, 0, config.ShakeStrength),
                                             config.ShakeVibrato)
                           .SetEase(config.ShakeEase))
            .Insert(0,
                    Tweens::Scale(ticket, config.FinalScale, config.MainAnimationDuration).SetEase(config.ShakeEase));
        _burst->SetActive(true);
        ticket->SetActive(false);
        NodeOf(_ticketsCount.Get())->SetActive(false);
        _soundService->PlaySound(UISoundType::SoloEventReward);
        const Handle<Node> flight = _flightTemplate.Instantiate(_flightParent);
        // A template without the flight component shows no gifts, but the button below still
        // appears, so the panel can be left.
        if (const auto gifts = flight->GetComponent<Components::StoryRoadmapGiftRewardsFlight>()) {
            gifts->SpawnRewards(_bundle);
            co_await gifts->PlayAnimation();
        }
        NodeOf(_continueButton.Get())->SetActive(true);
        co_await Tweens::Scale(NodeOf(_continueButton.Get()), 1, 0.25f).SetEase(Ease::OutBack);
    }

    Task<> PlayHide(CancellationToken token) override {
        // The gifts hang under this parent and shrink away first; the popup's own closing follows.
        co_await Tweens::Scale(_flightParent, 0, 0.2f);
        co_await PopupViewBase::PlayHide(std::move(token));
    }

    Handle<Button> _continueButton;
    Handle<Text> _title;
    Handle<Text> _description;
    Handle<Text> _ticketsCount;
    Handle<Image> _ticketImage;
    Handle<Node> _charge;
    Handle<Node> _burst;
    Handle<Node> _flightParent;
    Template _flightTemplate;
    Ref<TicketsConversionAnimationConfig> _animationConfig;
    ResourceBundle _bundle;

    /// The template names the asset; without it the panel plays the timings of a new one.
    const TicketsConversionAnimationConfig& AnimationConfig() {
        // The new config is kept in the field, not made per call, because PlayShow holds the
        // returned reference across its awaits and the object has to outlive them.
        if (!_animationConfig)
            _animationConfig = Make<TicketsConversionAnimationConfig>();
        return *_animationConfig;
    }

    FIELDS_AFTER(PopupViewBase, _continueButton, _title, _description, _ticketsCount, _ticketImage, _charge, _burst,
                 _flightParent, _flightTemplate, _animationConfig);
};

// Keeps the panel open until the player taps Continue. It reads the tickets to show them and
// leaves taking and paying to the service.
class StorySpecialConversionController final
    : public Core::ViewSystem::ViewController<IStorySpecialTicketsConversionView> {
public:
    Task<> StartFlow() override {
        // A new source for each run, so that an answer from an earlier run can't end this one at
        // once. It is set up before the subscription that completes it.
        _answer = CompletionSource<>();
        _view->OnContinue.Subscribe(this, [this] {
            _vibrate->VibrateLight();
            _sounds->PlaySound(UISoundType::TapAnyButton);
            // TrySet makes a second tap harmless once the answer is in.
            _answer.TrySet();
        });
        // The count is read here again and not passed in: the input is empty, and the service
        // removes the tickets after the panel, so they are still there to be shown.
        const int count = _tickets->GetTickets();
        _view->Setup(_localization->Localize(ConversionTitleKey), _localization->Localize(ConversionDescriptionKey),
                     count, ResourceBundle{_table->ConversionToResources(count)});
        _views->Show<IScreenFadePopup>(Make<ScreenFadePopupInput>(0.2f, 0.2f, 0.f, true));
        co_await ShowView();
        // The flow ends with the tap, not with the end of the animation.
        co_await _answer;
    }

    Task<> StopFlow() override {
        EndSubscriptions();
        // StartFlow put the dimmer up, so it is taken down here, whichever way the flow ends up
        // being stopped.
        _views->HideView<IScreenFadePopup>();
        return ViewController::StopFlow();
    }

private:
    CompletionSource<> _answer;
    Inject<Core::ViewSystem::IViewService> _views;
    Inject<ProgressSystem::ITicketsProgress> _tickets;
    Inject<Core::Services::ITicketsRewardsConfigService> _table;
    Inject<Core::Services::ILocalization> _localization;
    Inject<Core::SoundSystem::ISoundService> _sounds;
    Inject<Core::Vibration::IVibrate> _vibrate;
};

/// Shows the conversion panel when the special story is over, and credits what it shows.
class StorySpecialConversionService final : public IStorySpecialConversionService,
                                            public IInitializable,
                                            public IDisposable {
public:
    void Initialize() override {
        // Updates before the end are ignored. The conversion is started without being awaited, so
        // the timer's event doesn't wait for the panel.
        _roadmapService->OnTimerUpdated.Subscribe(this, [this](bool isOver, TimeSpan) {
            if (isOver)
                ConvertOnceThePanelsAreGone();
        });
    }
    // The handler captures this service, so it must not stay subscribed after disposal.
    void Dispose() override { _roadmapService->OnTimerUpdated.Unsubscribe(this); }

    Task<> TryShowConversionPanelAfterComplete() override {
        if (!_config->IsAvailable())
            co_return;
        const int count = _tickets->GetTickets();
        // The avatar stands for the paid chapter reward. If it is open and 5 tickets are left, the
        // panel comes first and the flag after it; with 0 tickets the flag is set straight away;
        // if it isn't open, neither happens and the tickets stay.
        const bool avatarClaimed = _avatars->GetAvatarIsOpen(SpecialAvatarId);
        if (avatarClaimed && count >= 1 && !IsPanelUp())
            co_await Convert(count);
        // Only once the chapter's reward is paid: the flag takes a finished chapter out of the event, and with it the
        // popup that pays the reward.
        if (avatarClaimed)
            _specialRoadmap->SetAvatarClaimedAndConversed(true);
    }

    Task<> TryShowConversionPanelAfterEnded() override {
        // The popup whose button asked for it is closing, and takes its screen fade along: the panel comes after.
        for (int frame = 0;
             frame < 180 && (_views->IsCreatedOrShown<IStorySpecialPopupView>() || _views->IsShown<IScreenFadePopup>());
             ++frame)
            co_await DelayFrames(1);
        // Read after the wait, so tickets that went in the meantime aren't converted again. Unlike
        // the path after completion, this one doesn't ask for the avatar and leaves the flag
        // alone.
        const int count = _tickets->GetTickets();
        if (count < 1 || IsPanelUp())
            co_return;
        co_await Convert(count);
    }

private:
    bool IsPanelUp() const { return _views->IsCreatedOrShown<IStorySpecialTicketsConversionView>(); }

    /// Another popup or panel that stands now (the cup's reward, a chest, an offer), other than a dimmer.
    bool AnotherPanelStands() const {
        using Core::ViewSystem::ViewState;
        using Core::ViewSystem::ViewType;
        for (const Core::ViewSystem::ViewData& data : _viewModel->GetViewsData()) {
            // Entries without a view have nothing on screen. The conversion panel is left out too,
            // as IsPanelUp checks for it separately.
            if ((data.ViewType != ViewType::Popup && data.ViewType != ViewType::Panel) || !data.View ||
                data.ViewConcreteType == TypeId::Of<IScreenFadePopup>() ||
                data.ViewConcreteType == TypeId::Of<IStorySpecialTicketsConversionView>())
                continue;
            // A view that is created but not yet shown counts as well, since it is about to
            // appear.
            if (const ViewState state = data.View->ViewState();
                state == ViewState::Created || state == ViewState::Shown)
                return true;
        }
        return false;
    }

    /// The end of the event comes on the clock, whatever shows: the panel waits its turn, one panel at a time.
    Task<> ConvertOnceThePanelsAreGone() {
        if (!_config->IsAvailable())
            co_return;
        // Waiting makes sense just when a panel would follow. Without the avatar or a ticket the
        // call below goes ahead at once, and it checks everything again because things may have
        // changed during the wait.
        if (_avatars->GetAvatarIsOpen(SpecialAvatarId) && _tickets->GetTickets() >= 1)
            co_await WaitWhile([this] { return AnotherPanelStands(); });
        co_await TryShowConversionPanelAfterComplete();
    }

    // Callers make sure that the count is at least 1 and that no conversion panel is up. The
    // balance changes after the panel's Show has been awaited.
    Task<> Convert(int count) {
        co_await _views->Show<IStorySpecialTicketsConversionView>(Make<StorySpecialConversionInput>());
        // What the panel showed is paid once, as the tickets go.
        const std::vector<Core::ResourceSystem::ResourceCase> rewards = _table->ConversionToResources(count);
        _tickets->RemoveTickets(count);
        _rewards->AddResources(rewards, RewardPlace);
        // Listeners hear of the end once the tickets are gone and the rewards credited, but before
        // the flight, so they don't wait for an animation.
        OnStoryEnded.Invoke();
        // The panel's gifts go on to the status bar.
        co_await _shopViewFactory->FlyToStatusBar(rewards);
    }

    InjectLazy<IStorySpecialConfigService> _config;
    InjectLazy<IStoryRoadmapSpecialService> _roadmapService;
    InjectLazy<ProgressSystem::IStorySpecialRoadmapProgress> _specialRoadmap;
    InjectLazy<ProgressSystem::ITicketsProgress> _tickets;
    InjectLazy<Player::IAvatarService> _avatars;
    InjectLazy<Core::Services::ITicketsRewardsConfigService> _table;
    InjectLazy<Components::IRewardService> _rewards;
    InjectLazy<Core::ViewSystem::IViewService> _views;
    InjectLazy<Core::ViewSystem::ViewModel> _viewModel;
    InjectLazy<Shop::IShopViewFactory> _shopViewFactory;
};

}

REGISTER_TYPE(StorySpecialTicketsConversionView);
// The config is registered as a type of its own because the view's template refers to it as an
// asset.
REGISTER_TYPE(TicketsConversionAnimationConfig);
REGISTER_VIEW(IStorySpecialTicketsConversionView, Popup, StorySpecialConversionController);

void InstallStorySpecialConversion(Container& container) {
    InstallRule<StorySpecialConversionService>(container);
}

}
