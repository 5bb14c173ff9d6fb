/*
 * Declares the component that flies bought rewards across the screen towards their counters. Its
 * two public Setup overloads accept either a deal or a plain list of rewards, and callers await
 * the returned task, as the lost purchase controller does for one purchase after another. Coins,
 * boosters, endless lives and tickets each have a coroutine of their own, while energy only has
 * its counter brought up to date. The start nodes, the under-screen nodes and the background are
 * handles named in FIELDS, and the services are injected.
 */
#pragma once

#include "core/effects/effect_controller.h"
#include "core/effects/resource_fly.h"
#include "core/fsm/states.h"
#include "core/sound/sound_service.h"
#include "core/vibration/vibrate.h"
#include "core/views/view_model.h"
#include "engine/text/text.h"
#include "engine/tween/tween.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/shop/resource_flights.h"
#include "puzzle/api/booster_type.h"
#include "puzzle/api/game_services.h"

namespace Pelagrin::Game::Features::Shop {

/// Each reward makes its own journey, and one whose target is not on the screen is skipped.
class BoughtResourcesFlight final : public Component, public IBoughtResourcesFlight {
public:
    // The coin amount travels beside the deal. The lost purchase controller reads it from the
    // deal's Coins reward and passes 0 when there is none.
    Task<> Setup(Ref<DealViewData> dealViewData, int discountCoins, bool fromMahjong) override;
    // The list is taken by value, so the coroutine owns it and the caller's vector may go away
    // while the flights run.
    Task<> Setup(std::vector<Core::ResourceSystem::ResourceCase> rewards, int discountCoins, bool fromMahjong) override;

private:
    using Visual = Core::ResourceSystem::ResourceVisualType;
    // Two values, matching the two forms in which Setup takes its rewards.
    enum class Source { Deal, List };

    // Gathers what one booster's flight needs, so that the journeys take a single value instead of
    // choosing among the four pairs of start and under-screen nodes below.
    struct BoosterRoute {
        ::Mahjong::API::BoosterType Type;
        Visual Icon;
        Handle<Node> Start;
        /// Where it goes in a puzzle that has no button for it.
        Handle<Node> UnderScreen;
    };

    // A new flight draws no background until something raises this alpha.
    void WhenCreated() override { _background->SetAlpha(0); }
    Task<> Run(std::vector<Core::ResourceSystem::ResourceCase> rewards, Source source, int discountCoins,
               bool fromMahjong);
    void FadeInScreen();
    Task<> FadeOutScreen();
    Task<> Journey(Core::ResourceSystem::ResourceType type, int coinAmount, bool fromMahjong);
    // The result is optional, so check it before use: a resource type may have no booster route.
    std::optional<BoosterRoute> RouteOf(Core::ResourceSystem::ResourceType type) const;

    Task<> CoinsJourney(int rewardAmount, bool isMahjong);
    void AddCoinCount(int portion, bool isMahjong);
    void SetupCoinText(int coinCount, int flightCoinsCounter);
    /// Sets the counters to the balance, which takes up what the portions left over.
    void TryAddCalibratedCoins(bool isMahjong);
    void ShowCoins(int count, bool isMahjong);
    // The route is held by reference across suspensions, so it must stay alive until the task
    // completes.
    Task<> BoostersJourney(const BoosterRoute& route);
    void MahjongButtonHitEffect(Handle<Node> placeholder);
    Task<> BoostersMahjong(const BoosterRoute& route);
    Task<> EndlessLivesJourney();
    Task<> TicketsFlight();
    void OnTicketHitStory();
    /// Energy has no flight, but its counter must not fall behind.
    void ShowEnergy();
    Task<> WaitForFlight(Visual visual, float extraSeconds = 0);

    Handle<Node> _startPosCoins;
    Handle<Text> _coinsCountTMP;
    Handle<Node> _gloveStart;
    Handle<Node> _boomerangStart;
    Handle<Node> _propellerStart;
    Handle<Node> _bombStart;
    Handle<Node> _gloveUnderScreen;
    Handle<Node> _boomerangUnderScreen;
    Handle<Node> _propellerUnderScreen;
    Handle<Node> _bombUnderScreen;
    Handle<Node> _hearthStart;
    Handle<Image> _background;
    Handle<Node> _ticketsStartPosition;
    float _ticketsSpawnOffset = 30;

    Inject<Core::Effects::IResourceFlyController> _resourceFlyController;
    Inject<Core::Effects::IEffectController> _effect;
    Inject<Core::SoundSystem::ISoundService> _soundService;
    Inject<Core::Vibration::IVibrate> _vibrate;
    Inject<ViewModel> _viewModel;
    Inject<ProgressSystem::ICoinProgress> _coinProgress;
    Inject<ProgressSystem::IEnergyProgress> _energyProgress;
    Inject<ProgressSystem::ITicketsProgress> _ticketsProgress;
    Inject<Core::FSM::IStateMachine> _stateMachine;
    Inject<::Mahjong::API::IMahjongUIProvider> _mahjongUI;

    Tween _mahjongButtonTweener;
    bool _firstTicketHit = false;

    // Names the handles and the spawn offset, but not the injected services or the running state.
    // Renaming one of these members means changing it here too.
    FIELDS(_startPosCoins, _coinsCountTMP, _gloveStart, _boomerangStart, _propellerStart, _bombStart, _gloveUnderScreen,
           _boomerangUnderScreen, _propellerUnderScreen, _bombUnderScreen, _hearthStart, _background,
           _ticketsStartPosition, _ticketsSpawnOffset);
};

}
