#pragma once

#include "core/data/remote/event_calendar_config.h"
#include "core/views/view.h"
#include "engine/render/sprite.h"
#include "game/components/rewards/reward_box.h"
#include "runtime/date_time.h"
#include "runtime/event.h"
#include "runtime/math.h"

namespace Pelagrin {
class Node;
}

namespace Pelagrin::Game::Features::Events {

struct EventConfig;

/// The occurrence that the widget belongs to.
class SoloBasicEventInput final : public Object {
public:
    explicit SoloBasicEventInput(Core::Data::EventResponse eventInfo) : EventInfo(std::move(eventInfo)) {}

    Core::Data::EventResponse EventInfo;
};

/// Where the flying item lands: the widget's event picture.
class SoloBasicEventRewardInput final : public Object {
public:
    explicit SoloBasicEventRewardInput(Vec3 finalPosition) : FinalPosition(finalPosition) {}

    Vec3 FinalPosition;
};

/// The running solo event's button between the columns of the main screen: its item, name, time left, the current
/// stage's reward and a bar of the items gathered toward it.
class ISoloBasicEventWidgetView : public IView<SoloBasicEventInput> {
public:
    Event<> OnWidgetClicked;
    Event<> OnRewardClicked;

    virtual Handle<Node> EventImageIcon() const = 0;
    virtual Handle<Node> RewardImageIcon() const = 0;
    /// A box placed on the reward picture, for the reward panel to take over.
    virtual Components::RewardBoxData GetRewardBoxData() = 0;
    virtual void UpdateTimer(TimeSpan time, bool isOver) = 0;
    virtual void SetupScoreProgress(int score, int goalStages) = 0;
    virtual Task<> SetupVisual(const EventConfig& config, Sprite rewardSprite, std::string rewardCount, bool isBox) = 0;
    /// Counts the bar up through each goal; `stageChanged` hears the next entry's index and the items left.
    virtual Task<> AnimateProgressBar(std::vector<int> goalStages, int initScore, int totalScore, int collectedScore,
                                      Callback<int, int> stageChanged) = 0;
    /// "4/30", as it shows.
    virtual std::string ShownProgress() const = 0;
};

/// The item of a won level, with its count, flying into the widget.
class ISoloBasicEventRewardView : public IView<SoloBasicEventRewardInput> {
public:
    virtual void SetupVisual(Sprite eventSprite, int rewardCount) = 0;
};

/// The kind that the popup introduces.
class SoloBasicEventPopupInput final : public Object {
public:
    explicit SoloBasicEventPopupInput(Core::Data::EventId kind) : Kind(kind) {}

    Core::Data::EventId Kind;
};

/// The popup that introduces the running kind, dressed by that kind's record.
class ISoloBasicEventPopupView : public IView<SoloBasicEventPopupInput> {
public:
    Event<> OnClose;
    Event<> OnShowTooltip;
};

}
