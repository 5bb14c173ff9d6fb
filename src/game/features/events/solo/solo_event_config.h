#pragma once

#include "core/data/remote/event_calendar_config.h"
#include "core/data/remote/solo_events_config.h"
#include "core/resource_system/resource_type.h"
#include "engine/render/sprite.h"
#include "game/features/progress_system/event_progress.h"
#include "puzzle/api/tutorial_types.h"
#include "runtime/container.h"
#include "runtime/inject.h"

namespace Pelagrin::Core::Services {
class IEventCalendarService;
class INorvaConfigService;
}
namespace Mahjong::API {
class ILevelNumberProvider;
}
namespace Pelagrin::Game::Features::Story {
class IStorySpecialConfigService;
}

namespace Pelagrin::Game::Features::Events {

class ISoloBasicEventDebugService;

using Core::Data::BaseEventBalanceConfig;
using StageList = std::vector<BaseEventBalanceConfig>;

/// A text colour that runs from the top of each line to its bottom.
struct TextGradient {
    Color Top;
    Color Bottom;

    FIELDS(Top, Bottom);
};

/// Items for a level won on an attempt; a kind that has these scores by the attempt, not by the slot row.
struct AttemptReward {
    int Attempt = 0;
    int Reward = 0;

    FIELDS(Attempt, Reward);
};

/// All that sets one kind of solo event apart from the others: its texts, its item and its popup's dress, what it puts
/// on the slot row and the key under which the puzzle counts those caught, or its rewards by attempt. Everything else
/// the kinds share.
struct EventConfig {
    Core::Data::EventId EventType{};
    std::string EventNameTitle;
    std::string EventDescription;
    ::Mahjong::API::CollectMechanics Mechanic{};
    std::string EntityKey;
    /// The last row serves every later attempt.
    std::vector<AttemptReward> AttemptRewards;
    /// The block of the puzzle's stakes that shows what the level brings.
    std::string InfoBlock;
    Sprite Ribbon;
    Color TimerOutlineColor;
    Color ScoreOutlineColor;
    Color HeaderOutlineColor;
    Color HeaderFirstOutlineColor;
    TextGradient ColorGradient;
    Sprite EventImage;

    bool ScoresByAttempt() const { return !AttemptRewards.empty(); }

    FIELDS(EventType, EventNameTitle, EventDescription, Mechanic, EntityKey, AttemptRewards, InfoBlock, Ribbon,
           TimerOutlineColor, ScoreOutlineColor, HeaderOutlineColor, HeaderFirstOutlineColor, ColorGradient,
           EventImage);
};

/// The kinds that can run. The order is their priority when two run at once.
class SoloBasicEventConfig final : public Object {
public:
    static constexpr const char* AssetPath = "events/solo/solo_events";

    std::vector<EventConfig> Events;

    /// Null for a kind that is no solo event.
    const EventConfig* Find(Core::Data::EventId kind) const;

    FIELDS(Events);
};

struct RewardSprites {
    Pelagrin::Sprite Sprite;
    Core::ResourceSystem::ResourceVisualType ResourceType{};

    FIELDS(Sprite, ResourceType);
};

/// The pictures of stage rewards, by visual type.
class SoloBasicEventConfigRewardSprites final : public Object {
public:
    static constexpr const char* AssetPath = "events/solo/reward_sprites";

    std::vector<Events::RewardSprites> RewardSprites;

    FIELDS(RewardSprites);
};

class ISoloBasicEventConfigService : public virtual Object {
public:
    /// Switched on, and the player has reached the level from which solo events are shown.
    virtual bool IsEventAvailable() const = 0;
    /// The look of the stored kind; the first look when the record holds a kind without one.
    virtual const EventConfig& GetEventConfig() const = 0;
    /// The first kind, in the order of the looks, that the calendar reports running and whose stages are sound; but the
    /// occurrence the record holds until the latest end it had, as the player moves zone.
    virtual Core::Data::EventResponse GetAvailableEvent() = 0;
    /// The stages of the stored kind, for the story that is running.
    virtual const StageList& GetCurrentEventConfig() const = 0;
    /// The saved stage, where a saved index beyond the list counts as the last stage. Null for an empty list.
    virtual const BaseEventBalanceConfig* GetCurrentStage() const = 0;
    /// The same index, bounded to the list.
    virtual int GetCurrentStageIndex() const = 0;
};

class SoloBasicEventConfigService final : public ISoloBasicEventConfigService, public IInitializable {
public:
    void Initialize() override;

    bool IsEventAvailable() const override;
    const EventConfig& GetEventConfig() const override;
    Core::Data::EventResponse GetAvailableEvent() override;
    const StageList& GetCurrentEventConfig() const override { return StagesOf(GetEventConfig().EventType); }
    const BaseEventBalanceConfig* GetCurrentStage() const override;
    int GetCurrentStageIndex() const override;

    /// Empty lists, goals of nothing and stages that pay nothing would pay twice or never end: such a kind does not
    /// run.
    static bool IsSound(const StageList& stages, std::string& fault);

private:
    /// What the calendar places now, on the days of the player's zone.
    Core::Data::EventResponse PlacedEvent();
    const StageList& StagesOf(Core::Data::EventId kind) const;

    int _eventAfterLevel = 0;
    bool _eventAvailable = false;
    Core::Data::SoloBasicEventConfigContainer _config;
    Inject<Core::Services::IEventCalendarService> _eventCalendarService;
    Inject<SoloBasicEventConfig> _soloBasicEventConfig;
    Inject<Core::Services::INorvaConfigService> _configService;
    Inject<::Mahjong::API::ILevelNumberProvider> _levelNumberProvider;
    Inject<ProgressSystem::ISoloBasicEventProgress> _soloBasicEventProgress;
    Inject<Story::IStorySpecialConfigService> _storySpecialConfigService;
    InjectLazy<ISoloBasicEventDebugService> _debugService;
    std::vector<Core::Data::EventId> _faultyKinds;
};

}
