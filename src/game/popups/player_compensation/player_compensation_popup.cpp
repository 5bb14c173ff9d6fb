/*
 * Shows a compensation message and, once the player claims, displays the gifts and credits them.
 * The view fills its labels from the custom lines or from localization keys built out of the
 * message type, and raises one event for claiming and closing alike. The controller records that
 * event as a claim and ends its flow. The gifts are handed over while the flow stops, after the
 * popup has hidden: first the reward panels one after another, then the credit, then the flight to
 * the status bar.
 */
#include "game/popups/player_compensation/player_compensation_popup.h"

#include "core/logging/log.h"
#include "core/services/localization.h"
#include "core/views/popup_view.h"
#include "core/views/view_controller.h"
#include "core/views/view_model.h"
#include "core/views/view_service.h"
#include "engine/text/text.h"
#include "game/components/rewards/reward_panel.h"
#include "game/components/rewards/reward_service.h"
#include "game/features/player/player_services.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/health_progress.h"
#include "game/features/shop/no_ads_service.h"
#include "game/features/shop/shop_view_factory.h"
#include "runtime/loop.h"
#include "runtime/strings.h"

namespace Pelagrin::Game::Popups {

using Core::ResourceSystem::ResourceCase;
using Core::ResourceSystem::ResourceType;

// Cuts at each line feed and keeps the first three lines: "a\nb\nc\nd" gives a, b and c, and d is
// dropped. With "a\nb" there are two lines, so the result has no line set and the failure is
// logged.
CustomCompensation CustomCompensation::Parse(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n', start)) {
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    // What follows the last line feed is a line even when it is empty, so "a\nb\n" counts as three
    // lines and passes the check below, with an empty third one.
    lines.emplace_back(text.substr(start));
    if (lines.size() < 3) {
        Log::Server::Info("[CustomCompensation] Failed to cast custom compensation line to a struct. Exception {0}",
                          Format("the message has {0} lines, not three", lines.size()));
        return {};
    }
    return {lines[0], lines[1], lines[2]};
}

namespace {

class PlayerCompensationPopupView final : public PopupView<IPlayerCompensationPopupView> {
public:
    // The controller hands this box to each reward panel, and asks for it after the popup has
    // hidden, so it must not depend on the popup being visible.
    Components::RewardBoxData RewardBoxData() const override { return {.BoxType = Components::BoxType::Wooden}; }

private:
    // Both ways out raise the same event, so closing the popup claims the gifts just as the claim
    // button does.
    void WhenCreated() override {
        Forward(_claimButton, OnClose);
        ForwardClose(OnClose);
    }

    void WhenShown() override {
        _buttonTitle->SetText(_localization->Localize("ui/compensation_button"));
        // The enum's numbers are part of the localization keys: `WeNoticedProblem` is 2 and reads
        // "ui/compensation_2/03", "/04" and "/05". Renumbering the enum would therefore change the
        // texts. A value outside 0 to 4 leaves the three labels as they are.
        const int type = static_cast<int>(_input->CompensationMessageType);
        if (_input->CompensationMessageType == CompensationMessageType::Custom) {
            const CustomCompensation& custom = _input->CustomCompensation;
            _sorryTitle->SetText(custom.SorryLine.value_or(""));
            _summaryTitle->SetText(custom.SummaryLine.value_or(""));
            _compensationTitle->SetText(custom.CompensationLine.value_or(""));
        } else if (type >= 1 && type <= 4) {
            _sorryTitle->SetText(_localization->Localize(Format("ui/compensation_{0}/03", type)));
            _summaryTitle->SetText(_localization->Localize(Format("ui/compensation_{0}/04", type)));
            _compensationTitle->SetText(_localization->Localize(Format("ui/compensation_{0}/05", type)));
        }
    }

    Handle<Button> _claimButton;
    Handle<Text> _sorryTitle;
    Handle<Text> _summaryTitle;
    Handle<Text> _compensationTitle;
    Handle<Text> _buttonTitle;
    Inject<Core::Services::ILocalization> _localization;

    FIELDS_AFTER(PopupViewBase, _claimButton, _sorryTitle, _summaryTitle, _compensationTitle, _buttonTitle);
};

class PlayerCompensationController final : public PopupController<IPlayerCompensationPopupView> {
public:
    Task<> StartFlow() override {
        // Subscribed before the popup shows, so a claim tapped during its entrance counts. The
        // flag is set before `Close`, since ending the flow leads to `StopFlow`, which reads it.
        _view->OnClose.Subscribe(this, [this] {
            _claimed = true;
            Close();
        });
        co_await ShowView();
        co_await _closed;
    }

    // Taken down unclaimed (the game starting over hides every popup), it shows no panel that the loader would cover
    // and credits nothing: the compensation stays unpaid, and comes again at the next retrieval.
    Task<> StopFlow() override {
        // Unsubscribing first settles the question: the flag is read after the hide has been
        // awaited, and a tap during that time can no longer turn an unclaimed popup into a claimed
        // one.
        _view->OnClose.Unsubscribe(this);
        co_await _view->Hide();
        if (_claimed)
            co_await Claim();
    }

private:
    static constexpr int PanelSize = 6;
    bool _claimed = false;
    static constexpr const char* Place = "compensation";

    // Each group shows in a panel of its own; the gifts are credited once the last panel has gone.
    Task<> Claim() {
        // With panels of at most six, 13 gifts need three and are spread as 5, 4 and 4 rather than
        // 6, 6 and 1. An empty list gives no groups, so no panel appears.
        const auto groups = DivideList(_input->ResourceCases, PanelSize);
        for (const std::vector<ResourceCase>& group : groups) {
            auto panel = Make<Components::RewardPanelInput>(Core::ResourceSystem::ResourceBundle{group}, "",
                                                            _view->RewardBoxData());
            panel->NeedBackground = false;
            panel->Title = "";
            if (!_views->IsShown<Components::IRewardPanelView>())
                co_await _views->Show<Components::IRewardPanelView>(panel);
            // Waits until the panel is gone from the view model or destroyed. Without this the
            // next group could find the previous panel still shown and get none of its own.
            co_await WaitUntil([this] {
                const auto shown = _viewModel->GetView<Components::IRewardPanelView>();
                return !shown || shown->ViewState() == Core::ViewSystem::ViewState::Destroyed;
            });
        }
        // Goes over the whole list rather than the groups, so the credit does not depend on how
        // the gifts were split among panels.
        for (const ResourceCase& gift : _input->ResourceCases)
            ApplyReward(gift);
        co_await _shopViewFactory->FlyToStatusBar(_input->ResourceCases);
    }

    // Sends one gift to the service that owns its kind. `Count` means minutes for free lives, so
    // 30 gives half an hour, and an amount for the stackable resources. A kind without a case here
    // falls to the default and credits nothing, so a new kind of gift needs its own case.
    void ApplyReward(const ResourceCase& gift) {
        switch (gift.ResourceType) {
        case ResourceType::Avatar:
            return _avatars->UnlockAvatar(gift.Meta.value_or(""), Core::Data::AvatarLocationSource::Compensation);
        case ResourceType::NoAds:
            return _noAds->Activate(gift.Count);
        case ResourceType::FreeLives:
            return _hearts->MakeFreePeriod(TimeSpan::FromMinutes(gift.Count));
        case ResourceType::Coins:
        case ResourceType::Energy:
        case ResourceType::Bombs:
        case ResourceType::Boomerangs:
        case ResourceType::Gloves:
        case ResourceType::Shuffle:
            return _rewards->AddResources({gift}, Place);
        default:
            return;
        }
    }

    Inject<IViewService> _views;
    Inject<ViewModel> _viewModel;
    Inject<Components::IRewardService> _rewards;
    Inject<Features::ProgressSystem::IHealthProgress> _hearts;
    Inject<Features::Shop::INoAdsService> _noAds;
    Inject<Features::Player::IAvatarService> _avatars;
    InjectLazy<Features::Shop::IShopViewFactory> _shopViewFactory;
};

}

REGISTER_TYPE(PlayerCompensationPopupView);
REGISTER_VIEW(IPlayerCompensationPopupView, Popup, PlayerCompensationController);

}
