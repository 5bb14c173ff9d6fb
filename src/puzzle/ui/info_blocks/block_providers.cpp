/*
 * Decides which info blocks apply to a session and fills in their texts. The shared base takes the
 * request, stores its key lists, checks the game mode through `IsActive` and leaves the choice to
 * `TryGetInternal`; a chosen key then becomes a template and a localized line in `BlockOf`. Event
 * blocks go one step further and write a score into that line. An empty result means that the
 * provider has nothing to show, which is a normal answer.
 */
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

// The smallest order there is, so its group comes ahead of those with a larger one. The custom
// block and the hearts share it.
constexpr int FirstOrder = std::numeric_limits<int>::min();

class InfoBlockProviderBase : public ISingleInfoBlockProvider {
public:
    Block TryGet(const SessionResult& result, const InfoBlockKeys& take, const InfoBlockKeys& ignore) final {
        // Both lists are kept as copies for `TryGetInternal` and `IsIgnored`, so they must be set
        // before either runs. Each call replaces those of the call before.
        _take = take;
        _ignore = ignore;
        return IsActive(result) ? TryGetInternal(result) : std::nullopt;
    }

protected:
    virtual bool IsActive(const SessionResult& result) const {
        // Money collecting levels show no block by default; a provider that applies there too has
        // to override this.
        return result.Payload->MahjongLevel->GameMode != GameModeType::MoneyCollecting;
    }
    virtual Block TryGetInternal(const SessionResult& result) = 0;

    bool IsIgnored(std::string_view key) const { return Contains(_ignore, key); }

    Block BlockOf(std::string_view key) const {
        // A key that the config lacks yields no block instead of a failure.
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
        // Just the first requested key counts, and the ignore list plays no part here.
        return _take.empty() ? std::nullopt : BlockOf(_take.front());
    }
};

class HeartsInfoBlockProvider final : public InfoBlockProviderBase {
    int Order() const override { return FirstOrder; }
    bool IsActive(const SessionResult&) const override { return true; }

    Block TryGetInternal(const SessionResult&) override {
        // Either key suppresses the block, whichever of the two forms would have been shown.
        if (IsIgnored("hearts") || IsIgnored("hearts_infinity"))
            return std::nullopt;
        return BlockOf(_responseProvider->Get<IHealthAvailableRequest>()->IsInfinity() ? "hearts_infinity" : "hearts");
    }
};

class MegaBoosterInfoBlockProvider final : public InfoBlockProviderBase {
    // Places it after the event blocks, whose order is 1.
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
template <class TScoreService, int Place>
class EventInfoBlockProvider : public InfoBlockProviderBase {
protected:
    // The config key of the event's block. An empty one drops the block before any score is
    // calculated.
    virtual std::string DataKey() const = 0;
    // The points with the difficulty multiplier still in them; `Score` divides it out.
    virtual int Calculate(const SessionResult& result) const = 0;

    /// Where it is not bound, no such event can be running.
    InjectOptional<TScoreService> _scoreService;

private:
    int Order() const override { return 1; }
    // Within the shared order the competition, at -1, precedes the solo event, at 0.
    int LocalOrder() const override { return Place; }
    std::string ExtraKey() const override { return "ui/solo/29"; }

    Block TryGetInternal(const SessionResult& result) override {
        // `DataKey` reads the service, so it may be called only when the service is bound.
        const std::string key = _scoreService ? DataKey() : std::string();
        const int score = key.empty() || IsIgnored(key) ? 0 : Score(result);
        // A score of zero hides the block, whether it was earned or stands for an ignored or
        // missing key.
        Block block = score == 0 ? std::nullopt : BlockOf(key);
        // The localized line is a format string at this point, and the score is its argument.
        if (block)
            block->Description = Format(block->Description, score);
        return block;
    }

    int Score(const SessionResult& result) const {
        const int multiplier = _multiplierConfigService->CurrentMultiplier(result.Payload->LevelDifficulty());
        // The check prevents a division by zero. The division drops the remainder: 90 points at a
        // multiplier of 3 show as 30, while 2 points give 0 and therefore no block.
        return multiplier == 0 ? 0 : Calculate(result) / multiplier;
    }

    Inject<IMultiplierConfigService> _multiplierConfigService;
};

using CompetitionProvider = EventInfoBlockProvider<ICompetitionEventScoreService, -1>;
using SoloEventProvider = EventInfoBlockProvider<ISoloBasicEventScoreService, 0>;

/// The running solo event's block, whichever kind it is.
class SoloEventInfoBlockProvider final : public SoloEventProvider {
    std::string DataKey() const override { return _scoreService->InfoBlockOf(_scoreService->StoredKind()); }
    int Calculate(const SessionResult& result) const override {
        return _scoreService->Score(_scoreService->StoredKind(), result, true);
    }
};

/// The tracked competition's block, whichever kind it is.
class CompetitionInfoBlockProvider final : public CompetitionProvider {
    std::string DataKey() const override { return _scoreService->InfoBlockOf(_scoreService->StoredKind()); }
    int Calculate(const SessionResult& result) const override {
        return _scoreService->Score(_scoreService->StoredKind(), result);
    }
};

}

// The custom block is bound ahead of the hearts because both have the same order and local order,
// which leaves the binding sequence to decide between them.
void InstallInfoBlockProviders(Container& container) {
    container.Bind<CustomInfoBlockProvider>();
    container.Bind<SoloEventInfoBlockProvider>();
    container.Bind<CompetitionInfoBlockProvider>();
    container.Bind<HeartsInfoBlockProvider>();
    container.Bind<MegaBoosterInfoBlockProvider>();
}

}
