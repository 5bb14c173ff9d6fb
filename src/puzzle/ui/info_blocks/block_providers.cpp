#include "puzzle/ui/info_blocks/block_providers.h"

#include "core/services/localization.h"
#include "puzzle/api/game_services.h"
#include "puzzle/api/multiplier_config_service.h"
#include "puzzle/api/register.h"
#include "puzzle/api/requests.h"
#include "runtime/container.h"
#include "runtime/format.h"

namespace Mahjong::UI {

namespace {

using Block = std::optional<InfoBlockItem>;

constexpr int FirstOrder = std::numeric_limits<int>::min();

class InfoBlockProviderBase : public ISingleInfoBlockProvider {
public:
    Block TryGet(const SessionResult& result, const InfoBlockKeys& take, const InfoBlockKeys& ignore) final {
        _take = take;
        _ignore = ignore;
        return IsActive(result) ? TryGetInternal(result) : std::nullopt;
    }

protected:
    virtual bool IsActive(const SessionResult& result) const {
        return result.Payload->MahjongLevel->GameMode != GameModeType::MoneyCollecting;
    }
    virtual Block TryGetInternal(const SessionResult& result) = 0;

    bool IsIgnored(std::string_view key) const { return Contains(_ignore, key); }

    Block BlockOf(std::string_view key) const {
        const InfoBlocksConfig::Group* group = _config->Find(key);
        return group ? Block({group->Template, _localization->Localize(group->LocalizeKey)}) : std::nullopt;
    }

    Inject<ResponseProvider> _responseProvider;
    InfoBlockKeys _take;

private:
    Inject<InfoBlocksConfig> _config;
    Inject<ILocalization> _localization;
    InfoBlockKeys _ignore;
};

/// The block that the popup asks for by name.
class CustomInfoBlockProvider final : public InfoBlockProviderBase {
    int Order() const override { return FirstOrder; }
    bool IsActive(const SessionResult&) const override { return true; }
    Block TryGetInternal(const SessionResult&) override {
        return _take.empty() ? std::nullopt : BlockOf(_take.front());
    }
};

class HeartsInfoBlockProvider final : public InfoBlockProviderBase {
    int Order() const override { return FirstOrder; }
    bool IsActive(const SessionResult&) const override { return true; }

    Block TryGetInternal(const SessionResult&) override {
        if (IsIgnored("hearts") || IsIgnored("hearts_infinity"))
            return std::nullopt;
        return BlockOf(_responseProvider->Get<IHealthAvailableRequest>()->IsInfinity() ? "hearts_infinity" : "hearts");
    }
};

class MegaBoosterInfoBlockProvider final : public InfoBlockProviderBase {
    int Order() const override { return 2; }

    Block TryGetInternal(const SessionResult&) override {
        if (IsIgnored("mega_booster"))
            return std::nullopt;
        const bool isActive =
            _responseProvider->Get<IMahjongMegaBoosterRequest>()->CachedCanActivate(MegaBoosterType::Totem);
        return isActive ? BlockOf("mega_booster") : std::nullopt;
    }
};

/// The points that a live event has gathered in this level, before the difficulty multiplies them.
template <class TScoreService>
class EventInfoBlockProvider : public InfoBlockProviderBase {
public:
    using Calculate = std::function<int(TScoreService&, const SessionResult&)>;

    EventInfoBlockProvider(const char* dataKey, Calculate calculate)
        : _dataKey(dataKey), _calculate(std::move(calculate)) {}

private:
    int Order() const override { return 1; }
    int LocalOrder() const override { return std::same_as<TScoreService, ICompetitionEventScoreService> ? -1 : 0; }
    std::string ExtraKey() const override { return "ui/solo/29"; }

    Block TryGetInternal(const SessionResult& result) override {
        const int score = IsIgnored(_dataKey) ? 0 : Score(result);
        Block block = score == 0 ? std::nullopt : BlockOf(_dataKey);
        if (block)
            block->Description = Format(block->Description, score);
        return block;
    }

    int Score(const SessionResult& result) const {
        if (!_scoreService)
            return 0;
        const int multiplier = _multiplierConfigService->CurrentMultiplier(result.Payload->LevelDifficulty());
        return multiplier == 0 ? 0 : _calculate(*_scoreService, result) / multiplier;
    }

    /// Where it is not bound, no such event can be running.
    InjectOptional<TScoreService> _scoreService;
    Inject<IMultiplierConfigService> _multiplierConfigService;
    std::string _dataKey;
    Calculate _calculate;
};

}

void InstallInfoBlockProviders(Container& container) {
    using Solo = ISoloBasicEventScoreService;
    using Competition = ICompetitionEventScoreService;
    const auto solo = [&](const char* key, EventInfoBlockProvider<Solo>::Calculate score) {
        container.Bind<EventInfoBlockProvider<Solo>>(key, score);
    };
    const auto competition = [&](const char* key, EventInfoBlockProvider<Competition>::Calculate score) {
        container.Bind<EventInfoBlockProvider<Competition>>(key, score);
    };

    container.Bind<CustomInfoBlockProvider>();
    container.Bind<HeartsInfoBlockProvider>();

    competition("event_diamond_cup", &Competition::GetDiamondCupScore);
    competition("fire_fly", &Competition::GetFireflyScore);
    competition("event_golden_cup", &Competition::GetGoldenCupScore);
    solo("slots_bubble", &Solo::GetRidadeRovivScore);
    solo("event_cars",
         [](Solo& scores, const SessionResult& result) { return scores.GetCarCollectionScore(result, true); });
    solo("event_ducks",
         [](Solo& scores, const SessionResult& result) { return scores.GetRubberDuckScore(result, true); });
    solo("slots_flowers", &Solo::GetRodevuVeriScore);
    solo("slots_frogs", &Solo::GetVovozeDivudScore);
    solo("event_fruits", &Solo::GetVadeziruRadScore);
    solo("slots_owls", &Solo::GetZurIvidScore);
    solo("event_tiles", &Solo::GetRoziRaduScore);

    container.Bind<MegaBoosterInfoBlockProvider>();
}

}
