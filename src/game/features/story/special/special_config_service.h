#pragma once

#include "game/features/story/story_special.h"
#include "runtime/container.h"
#include "runtime/inject.h"

namespace Pelagrin::Core::Services {
class INorvaConfigService;
class IStoryProvider;
}
namespace Pelagrin::Game::Features::Player {
class IAvatarService;
}
namespace Pelagrin::Game::Features::ProgressSystem {
class IStoryDefaultRoadmapProgress;
class IStorySpecialRoadmapProgress;
class IStorySpecialProgress;
class ITicketSaleOfferProgress;
class ITicketsProgress;
}
namespace Pelagrin::Game::Features::Shop {
class IShopService;
}

namespace Pelagrin::Game::Features::Story {

/// The special story's avatar: won with the special chapter, it marks the story as played through.
inline constexpr const char* SpecialAvatarId = "avatar_055";

/// The start and the end of a special chapter's window.
struct SpecialWindow {
    DateTime Start;
    DateTime End;

    bool Contains(DateTime now) const { return Start < now && now < End; }
};

/// The window of the entry in the month of `now`: from the entry's `Week`-th `Day` (the 1st when the month has none)
/// at its time of day, for `Duration` hours.
SpecialWindow WindowOf(const Core::Data::StorySpecialMapData& entry, DateTime now);

/// Reads "story_special_config". An entry that cannot make a window, or opens a chapter that the special story lacks,
/// is logged once and left out, so that the game plays on with the default story.
class StorySpecialConfigService final : public IStorySpecialConfigService, public IInitializable, public IDisposable {
public:
    void Initialize() override;
    void Dispose() override;

    bool IsAvailable() override;
    bool IsRunning() override;
    bool IsEventEnded() override;
    bool IsOfferAvailable() override;
    bool IsStoryCompleted() override;
    TimeSpan PopupAutoRaisingLeftHours() const override;
    TimeSpan PopupAutoRaisingFrequencyHours() const override;
    const Core::Data::StorySpecialConfigContainer& Config() const override { return _config; }
    DateTime StartEventData() const override { return _startEventData; }
    DateTime EndEventData() const override { return _endEventData; }
    const std::optional<Core::Data::StorySpecialMapData>& CurrentData() const override { return _currentData; }

private:
    void LeaveOutFaultyEntries();
    /// A saved place on a stage that the special story lacks is logged; the record then starts from the first stage.
    void ReportPlacesBeyondTheSpecialStory();
    /// The last entry whose default chapter is done, unless its special chapter is played through and converted.
    std::optional<Core::Data::StorySpecialMapData> ChooseEntry();
    void RaiseOfferChange();

    Inject<Core::Services::INorvaConfigService> _configService;
    Inject<Core::Services::IStoryProvider> _storyProvider;
    InjectLazy<ProgressSystem::IStorySpecialRoadmapProgress> _specialRoadmap;
    InjectLazy<ProgressSystem::IStoryDefaultRoadmapProgress> _defaultRoadmap;
    InjectLazy<ProgressSystem::IStorySpecialProgress> _specialProgress;
    InjectLazy<ProgressSystem::ITicketSaleOfferProgress> _ticketSaleProgress;
    InjectLazy<Shop::IShopService> _shopService;
    InjectLazy<ProgressSystem::ITicketsProgress> _tickets;
    InjectLazy<Player::IAvatarService> _avatarService;

    Core::Data::StorySpecialConfigContainer _config;
    std::optional<Core::Data::StorySpecialMapData> _currentData;
    DateTime _startEventData;
    DateTime _endEventData;
};

}
