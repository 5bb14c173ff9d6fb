/*
 * Credits resource rewards to the progress services behind them, and shows the reward panel for a
 * bundle. The two services share no state and neither calls the other, so a caller that wants a
 * reward both credited and shown must use both. Crediting runs straight through, one reward after
 * another. Showing is a coroutine that waits, frame by frame, until no panel is open and then
 * hands a fresh input to the view service.
 */
#include "game/components/rewards/reward_service.h"

#include "core/extensions/container_extensions.h"
#include "core/views/view_service.h"
#include "game/components/rewards/reward_panel.h"
#include "game/features/mega_boosters/mega_booster_service.h"
#include "game/features/player/player_services.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/health_progress.h"
#include "game/installers/installer_registry.h"
#include "puzzle/api/progress.h"
#include "runtime/loop.h"

namespace Pelagrin::Game::Components {

using namespace Core::ResourceSystem;
using namespace Features::ProgressSystem;
using ::Mahjong::API::BoosterType;

class RewardService final : public IRewardService {
public:
    void AddResources(const std::vector<ResourceCase>& rewards, const std::string& place) override {
        for (const ResourceCase& reward : rewards) {
            // A zero or negative count is dropped, so no reward can take anything away. An avatar
            // needs a count of at least 1 too, although the number is not used further.
            if (reward.Count > 0)
                Credit(reward, place);
        }
    }

private:
    // Highest part id whose opening resets the hint; ids 0 to 6 qualify.
    static constexpr int LastHintedPart = 6;

    void Credit(const ResourceCase& reward, const std::string& place) {
        switch (reward.ResourceType) {
        case ResourceType::Coins:
            return _coinProgress->AddCoins(reward.Count, place);
        case ResourceType::Bombs:
            return _boosterProgress->AddBoosterCount(BoosterType::Bomb, reward.Count, place);
        case ResourceType::Boomerangs:
            return _boosterProgress->AddBoosterCount(BoosterType::Boomerang, reward.Count, place);
        case ResourceType::Gloves:
            return _boosterProgress->AddBoosterCount(BoosterType::Glove, reward.Count, place);
        case ResourceType::Shuffle:
            return _boosterProgress->AddBoosterCount(BoosterType::Shuffle, reward.Count, place);
        case ResourceType::Avatar:
            return _avatarService->UnlockAvatar(reward.Meta.value_or(""), Core::Data::AvatarLocationSource::Roadmap);
        case ResourceType::Energy:
            return _energyProgress->AddEnergies(reward.Count, place);
        case ResourceType::MegaBooster:
            return OpenMegaBoosterParts(reward.Count);
        case ResourceType::FreeLives:
            // The count is in minutes: 30 gives half an hour.
            return _healthProgress->MakeFreePeriod(TimeSpan::FromMinutes(reward.Count));
        case ResourceType::Tickets:
            return _ticketsProgress->AddTickets(reward.Count);
        // A kind without a case is passed over silently, so a new kind needs its own case to be
        // credited.
        default:
            return;
        }
    }

    void OpenMegaBoosterParts(int count) {
        const auto parts = _megaBoosterService->GetMegaBoosterPartsController(MegaBoosterType::Totem);
        if (!parts)
            return;
        int lastPart = -1;
        // Once every part is open, each further one opens the first again, and changes nothing more.
        const int closed = Count(parts->GetPartsStatus()) - parts->OpenPartsCount();
        // With 9 parts of which 7 are open, closed is 2, so a count of 10 opens 3 times: the two
        // closed parts and one repeat. The bound keeps a large count from looping for nothing.
        for (int i = 0; i < std::min(count, closed + 1); ++i)
            lastPart = parts->OpenAndGetPartId(true);
        // Only the id from the last opening decides; -1 means that the loop never ran.
        if (lastPart >= 0 && lastPart <= LastHintedPart) {
            _megaBoosterService->GetMegaBoosterTutorialController(MegaBoosterType::Totem)
                ->SetHintFirstPartOfBoosterWasShown(false);
        }
    }

    Inject<ICoinProgress> _coinProgress;
    Inject<Features::Player::IAvatarService> _avatarService;
    Inject<IEnergyProgress> _energyProgress;
    Inject<IHealthProgress> _healthProgress;
    Inject<ITicketsProgress> _ticketsProgress;
    Inject<::Mahjong::API::IBoosterProgress> _boosterProgress;
    Inject<Features::MegaBoosters::IMegaBoosterService> _megaBoosterService;
};

class BoxRewardService final : public IBoxRewardService {
public:
    // Nothing may suspend between the end of this wait and the call to Show. Otherwise two callers
    // waiting for the same panel to close could both find none open and go on together.
    Task<> ShowBoxReward(Ref<RewardPanelInput> request) override {
        co_await WaitUntilPanelClosed({});
        const auto input =
            Make<RewardPanelInput>(request->ResourceBundle, request->Description, request->RewardBoxData);
        // The constructor takes the rewards, description and box; the switches are copied by hand.
        // One added to the input must be copied here as well, or the panel will not see it.
        input->UseTapToOpen = request->UseTapToOpen;
        input->UseTapToClaim = request->UseTapToClaim;
        input->NeedBackground = request->NeedBackground;
        input->NeedTitle = request->NeedTitle;
        if (_megaBoosterService->IsFeatureEnabled()) {
            input->AdditionalResources = AdditionalResourceModel::GenerateAdditionalResourcesList(
                input->ResourceBundle.ResourceCases, *_megaBoosterIconGenerator);
        }
        co_await _viewService->Show<IRewardPanelView>(input);
    }

    bool IsPanelOpen() const override { return !_viewService->IsDestroyed<IRewardPanelView>(); }
    Task<> WaitUntilPanelClosed(CancellationToken token) override {
        // The check comes before the first suspension, so a caller does not lose a frame when no
        // panel is open.
        while (IsPanelOpen())
            co_await NextFrame(token);
    }

private:
    Inject<IViewService> _viewService;
    Inject<Features::MegaBoosters::IMegaBoosterService> _megaBoosterService;
    Inject<Features::MegaBoosters::IMegaBoosterIconGenerator> _megaBoosterIconGenerator;
};

void RewardsInstaller::Install(Container& container) {
    InstallService<RewardService>(container);
    InstallService<BoxRewardService>(container);
}

REGISTER_INSTALLER(Features, RewardsInstaller);

}
