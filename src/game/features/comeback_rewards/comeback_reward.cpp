/*
 * Gives a returning player a gift chosen by the days since the last saved date. Setup measures the
 * absence, picks the matching entry, shows the popup, and then credits each resource, which also
 * restarts the count of days. The popup's controller opens the reward panel with the entry's chest
 * and the same resources. ComebackRewardProgress holds the date that all of this rests on; a visit
 * too early for a gift moves it too, once the opening level is reached.
 */
#include "core/data/remote/rewards_config.h"
#include "core/data/serializable_time.h"
#include "core/extensions/container_extensions.h"
#include "core/logging/log.h"
#include "core/network/network_time.h"
#include "core/services/ftue_config_service.h"
#include "core/services/localization.h"
#include "core/services/norva_config_service.h"
#include "core/views/popup_view.h"
#include "core/views/view_controller.h"
#include "core/views/view_service.h"
#include "engine/text/text.h"
#include "game/components/rewards/reward_panel.h"
#include "game/data/data_utility.h"
#include "game/features/comeback_rewards/comeback_reward_controller.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/health_progress.h"
#include "game/features/shop/shop_view_factory.h"
#include "game/installers/installer_registry.h"
#include "game/services/analytics/feature_analytics.h"
#include "puzzle/api/level_services.h"
#include "puzzle/api/progress.h"
#include "runtime/format.h"

namespace Pelagrin::Game::Features::ComebackRewards {

using Core::Network::NetworkTime;
using Core::ResourceSystem::ResourceCase;
using Core::ResourceSystem::ResourceType;

// Without a record the present moment is returned, so a first launch does not count as a long
// absence. Nothing is written here.
DateTime ComebackRewardProgress::LoadProgress() const {
    return Data::DataUtility::Exist(ComebackRewardDayKey)
               ? Data::DataUtility::Get<Core::Data::SerializableDateTime>(ComebackRewardDayKey).Data
               : NetworkTime::GetLocalTime();
}

void ComebackRewardProgress::SaveProgress(DateTime dateTime) {
    Data::DataUtility::Save(Core::Data::SerializableDateTime{dateTime}, ComebackRewardDayKey);
}

namespace {

constexpr const char* RewardsPlace = "Comeback_Reward";

class ComebackRewardCheck final : public ComebackRewardController, public Services::FeatureAnalytics {
public:
    Task<> Setup() override {
        co_await NextFrame();
        _configs = _configService->GetComebackRewardConfig().rewardConfigs;
        const TimeSpan away = TimeBetween(_progress->LoadProgress(), NetworkTime::GetUtcTime());
        _currentDayIndex = away.Days();
        PickEntry();
        // With ids 3, 7 and 14, two days away bring no gift and just move the date, so the days
        // count from the latest visit. Below the opening level the date is left as it is.
        if (_configs.empty() || _currentDayIndex < _configs.front().id) {
            const int level = _sequences->GetProgressObject(::Mahjong::API::SequenceBranch::Main)->LevelID();
            if (level >= _ftueConfig->ShowComebackRewardAfterLevel())
                _progress->SaveProgress(NetworkTime::GetLocalTime());
            co_return;
        }
        // Crediting waits for the popup's Show to finish. If a popup is already on screen, the
        // credit goes ahead without a second one.
        if (!_viewService->IsShown<IComebackRewardPopupView>())
            co_await _viewService->Show<IComebackRewardPopupView>(
                Make<ComebackRewardPopupInput>(_chestId, _resourceCases));
        for (const ResourceCase& reward : _resourceCases)
            Credit(reward);
        _analyticsService->TrackComebackRewardCollected(_currentDayIndex, _resourceCases, GetContext());
        // The gift flies to the status bar as every other reward does.
        co_await _shopViewFactory->FlyToStatusBar(_resourceCases);
    }

private:
    /// The entry with the largest id that the days away reach; the document's ids ascend.
    void PickEntry() {
        for (size_t i = 0; i < _configs.size(); ++i) {
            const bool last = i + 1 == _configs.size();
            // With ids 3, 7 and 14, nine days pick 7, because 14 is still ahead, and twenty pick
            // 14, which has no successor. `last` is tested first, so that i + 1 is never read past
            // the end.
            if (_configs[i].id <= _currentDayIndex && (last || _configs[i + 1].id > _currentDayIndex)) {
                _chestId = _configs[i].chestId;
                for (const ResourceCase& reward : _configs[i].ResourceCases) {
                    // A resource with a count below 1 is left out here, so it is neither shown in
                    // the panel nor credited.
                    if (reward.Count >= 1)
                        _resourceCases.push_back(reward);
                }
                return;
            }
        }
    }

    void Credit(const ResourceCase& reward) {
        // The date moves before the resource is added, so the same absence does not earn the gift
        // again on a later check.
        _progress->SaveProgress(NetworkTime::GetLocalTime());
        using ::Mahjong::API::BoosterType;
        switch (reward.ResourceType) {
        case ResourceType::Coins:
            return _coins->AddCoins(reward.Count, RewardsPlace);
        case ResourceType::Bombs:
            return _boosters->AddBoosterCount(BoosterType::Bomb, reward.Count, RewardsPlace);
        case ResourceType::Boomerangs:
            return _boosters->AddBoosterCount(BoosterType::Boomerang, reward.Count, RewardsPlace);
        case ResourceType::Gloves:
            return _boosters->AddBoosterCount(BoosterType::Glove, reward.Count, RewardsPlace);
        case ResourceType::Shuffle:
            return _boosters->AddBoosterCount(BoosterType::Shuffle, reward.Count, RewardsPlace);
        case ResourceType::FreeLives:
            return _health->MakeFreePeriod(TimeSpan::FromMinutes(reward.Count));
        // A kind without a case, Energy included, throws, which ends Setup before the analytics
        // and the flight to the status bar.
        default:
            throw std::out_of_range(Format("A comeback gift cannot be {0}", reward.ResourceType));
        }
    }

    Inject<ProgressSystem::ICoinProgress> _coins;
    Inject<ProgressSystem::IHealthProgress> _health;
    Inject<::Mahjong::API::IBoosterProgress> _boosters;
    Inject<Core::Services::INorvaConfigService> _configService;
    Inject<Core::Services::IFtueConfigService> _ftueConfig;
    Inject<ComebackRewardProgress> _progress;
    Inject<::Mahjong::API::IMahjongSequenceManager> _sequences;
    Inject<IViewService> _viewService;
    InjectLazy<Shop::IShopViewFactory> _shopViewFactory;

    std::string _chestId;
    int _currentDayIndex = 0;
    std::vector<Core::Data::ComebackRewardConfig> _configs;
    std::vector<ResourceCase> _resourceCases;
};

class ComebackRewardChecks final : public ComebackRewardFactory {
public:
    // Each check needs a new controller: PickEntry appends to _resourceCases, so a second Setup on
    // the same one would add to the first gift.
    Ref<ComebackRewardController> Create() override { return New<ComebackRewardCheck>(); }
};

class ComebackRewardPopupView final : public Core::ViewSystem::PopupView<IComebackRewardPopupView> {
public:
    // The reward panel is given the same two texts, so the popup's own are hidden before it opens
    // and do not stand on screen twice.
    void HideText() override {
        _giftTitle->GetNode().SetActive(false);
        _returnTitle->GetNode().SetActive(false);
    }

private:
    void WhenShown() override {
        _returnTitle->SetText(_localization->Localize("ui/comeback/title"));
        _giftTitle->SetText(_localization->Localize("ui/tutor/10"));
    }

    Handle<Text> _giftTitle;
    Handle<Text> _returnTitle;
    Inject<Core::Services::ILocalization> _localization;

    FIELDS_AFTER(PopupViewBase, _giftTitle, _returnTitle);
};

/// The popup stays behind the reward panel, which opens its chest.
class ComebackRewardPopupViewController final : public Core::ViewSystem::ViewController<IComebackRewardPopupView> {
public:
    Task<> StartFlow() override {
        co_await ShowView();
        // If a panel already exists, the popup keeps its own texts and opens no chest; Setup still
        // credits the gift.
        if (_viewService->IsCreatedOrShown<Components::IRewardPanelView>())
            co_return;
        auto input = Make<Components::RewardPanelInput>(Core::ResourceSystem::ResourceBundle{_input->ResourceCases},
                                                        _localization->Localize("ui/tutor/10"));
        input->Title = _localization->Localize("ui/comeback/title");
        input->WoodenBoxSkin = Components::WoodenBoxSkin::Purple;
        // The panel makes the chest and dresses it in the entry's colour.
        input->BoxColorId = _input->ChestId;
        _view->HideText();
        co_await _viewService->Show<Components::IRewardPanelView>(input);
    }

private:
    Inject<IViewService> _viewService;
    Inject<Core::Services::ILocalization> _localization;
};

REGISTER_TYPE(ComebackRewardPopupView);
REGISTER_VIEW(IComebackRewardPopupView, Popup, ComebackRewardPopupViewController);

}

void ComebackRewardInstaller::Install(Container& container) {
    InstallService<ComebackRewardProgress>(container);
    InstallFactory<ComebackRewardChecks>(container);
}

REGISTER_INSTALLER(LocalFactories, ComebackRewardInstaller);

}
