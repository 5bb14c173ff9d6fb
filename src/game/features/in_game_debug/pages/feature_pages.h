/*
 * Declares the actions, tools and components behind the debug pages of single features. An action
 * wraps one or more injected services, and a tool owns the widgets and calls its action; the
 * energy and bubble advertisement components have no action and hold their services themselves.
 * Members of type DisposableGroup hold the subscriptions made on enabling, and WhenDisabled
 * empties them, so a hidden page does not react. Field lists name the widgets and templates, while
 * injected services and working state stay out of them.
 */
#pragma once

#include "engine/ui/graphic.h"
#include "game/features/in_game_debug/debug_menu.h"
#include "game/features/in_game_debug/debug_tools.h"
#include "runtime/task.h"

namespace Pelagrin {
// Declared only, since this header holds it through a Handle; code that reads or writes the field
// includes the full header.
class TextField;
}
namespace Pelagrin::Core::FSM {
class IStateMachine;
}
namespace Pelagrin::Core::Services {
class IPersistenceService;
class IStoryProvider;
}
namespace Pelagrin::Game::Features::BackgroundSystem {
class IBackgroundSystemDebugService;
class IBackgroundSystemService;
class IBackgroundSystemConfigService;
}
namespace Pelagrin::Game::Features::DailyRewards {
class IDailyRewardDebugService;
}
namespace Pelagrin::Game::Features::EnergyAds {
class IEnergyAdsConfigService;
}
namespace Pelagrin::Game::Features::ProgressSystem {
class IEnergyAdsProgress;
class ITicketSaleOfferProgress;
class IStorySpecialProgress;
class IStorySpecialRoadmapProgress;
class IStorySpecialChapterProgress;
}
namespace Pelagrin::Game::Features::Shop {
class IShopService;
}
namespace Mahjong::API {
class IMahjongBubbleAdsProgress;
}
namespace Vantrel::Building {
class IStorySpecialQuestProgress;
}

namespace Pelagrin::Game::Features::InGameDebug {

/// Passes the page's commands to the backgrounds' debug service, whose listeners change the game.
class BackgroundSystemAction final : public IDebugAction {
public:
    // Empty because the page has five separate commands, each with a method of its own, and no
    // single main one.
    void Invoke() override {}
    void AddPuzzle();
    void AddPuzzleWithAnimation();
    void ResetProgress();
    void NextBackground(Handle<Button> button);
    void ShowBackground(std::string backgroundId);

private:
    Inject<BackgroundSystem::IBackgroundSystemDebugService> _debugService;
};

// Subscribes on enabling and not on awakening, so its handlers exist only while the page is shown.
class BackgroundSystemTool final : public DebugToolBase<BackgroundSystemAction> {
private:
    void WhenEnabled() override;
    void WhenDisabled() override { _listening.Clear(); }

    Handle<Button> _addPuzzle;
    Handle<Button> _resetProgress;
    Handle<Button> _nextBackground;
    Handle<Button> _addPuzzleWithAnimation;
    DisposableGroup _listening;

    FIELDS(_addPuzzle, _resetProgress, _nextBackground, _addPuzzleWithAnimation);
};

/// One background of the list; its "Selected" child shows while it is the current one.
class BackgroundButton final : public Component {
public:
    Handle<Text> BackgroundText;
    // The type is written with its namespace because the member takes the same name: inside this
    // class, plain Button means the member.
    Handle<Pelagrin::Button> Button;
    /// Takes `SelectColor` while this is the current background, else `DeselectColor`.
    Handle<Pelagrin::Image> Image;
    // Both colours default to white, so the selection cannot be seen in the image until the two
    // are given different values.
    Color SelectColor = Color::White;
    Color DeselectColor = Color::White;
    // Remembers the last state painted, so that SetSelect can skip a repeat. It is not in the
    // field list and starts out false.
    bool IsSelect = false;

    void SetSelect(bool active);

    // Each field is listed under an explicit name that begins with a small letter, unlike its
    // member. Renaming a member therefore leaves the listed name unchanged.
    FIELDS(Named("backgroundText", BackgroundText), Named("button", Button), Named("image", Image),
           Named("selectColor", SelectColor), Named("deselectColor", DeselectColor));
};

/// Lists the configured backgrounds; a tap shows that one.
class SelectBackgroundTool final : public DebugToolBase<BackgroundSystemAction> {
private:
    void WhenEnabled() override { Refresh(); }
    void Refresh();
    void Select();
    // Takes the id by value, so it can be moved on to the action while the button's handler keeps
    // its own copy.
    void Show(std::string backgroundId);

    Handle<Text> _maxLevelText;
    Handle<Node> _contentPanel;
    Template _backgroundButton;
    // Position i belongs to background i of the configuration. Removing or reordering entries on
    // their own would mark the wrong button as current.
    std::vector<Handle<BackgroundButton>> _backgroundButtons;
    // Tells which background is current, while the configuration service below supplies the list
    // and the counts.
    Inject<BackgroundSystem::IBackgroundSystemService> _backgroundSystemService;
    Inject<BackgroundSystem::IBackgroundSystemConfigService> _backgroundSystemConfigService;

    FIELDS(_maxLevelText, _contentPanel, _backgroundButton);
};

class DailyRewardDebugAction final : public IDebugAction {
public:
    // Does nothing: the two buttons call ResetProgress and ClaimReward directly.
    void Invoke() override {}
    void ResetProgress();
    void ClaimReward();

private:
    Inject<DailyRewards::IDailyRewardDebugService> _debugService;
};

class DailyRewardDebugTool final : public DebugButtonTool<DailyRewardDebugAction> {
private:
    void OnAwake() override;

    Handle<Button> _resetProgress;
    Handle<Button> _claimReward;

    FIELDS_AFTER(DebugButtonTool<DailyRewardDebugAction>, _resetProgress, _claimReward);
};

/// The energy that an advertisement pays, and the advertisement's cooldown.
class EnergyAdsDebug final : public Component {
public:
    /// Makes the cooldown end so many seconds from now.
    void PreFinish(int seconds);

private:
    // Fills the field once at creation. Later refreshes come from ChangeAmount and from an edit
    // that ends with an empty text.
    void WhenCreated() override;
    void WhenEnabled() override;
    void WhenDisabled() override { _listening.Clear(); }
    // Adds the delta, which may be negative, and stores no less than zero.
    void ChangeAmount(int delta);
    void ShowAmount();

    Handle<Button> _addButton;
    Handle<Button> _removeButton;
    Handle<Button> _preFinish10Button;
    Handle<Button> _preFinish5Button;
    Handle<Button> _resetProgressButton;
    Handle<TextField> _inputField;
    Inject<ProgressSystem::IEnergyAdsProgress> _energyAdsProgress;
    Inject<EnergyAds::IEnergyAdsConfigService> _energyAdsConfigService;
    DisposableGroup _listening;
    // True only while the code itself writes into the input field, so that the change handler can
    // tell this from typing. Every such write has to set it before and reset it after.
    bool _showing = false;

    FIELDS(_addButton, _removeButton, _preFinish10Button, _preFinish5Button, _resetProgressButton, _inputField);
};

/// Offers the puzzle's advertisement bubble's free trial again, uploads the progress and restarts the game.
class MahjongBubbleAdsDebug final : public Component {
private:
    void WhenEnabled() override;
    void WhenDisabled() override { _listening.Clear(); }
    // A Task because the save has to finish before the game restarts.
    Task<> ResetProgress();

    Handle<Button> _resetProgress;
    Inject<Core::FSM::IStateMachine> _stateMachine;
    Inject<Core::Services::IPersistenceService> _persistenceService;
    Inject<::Mahjong::API::IMahjongBubbleAdsProgress> _mahjongBubbleAdsProgress;
    DisposableGroup _listening;

    FIELDS(_resetProgress);
};

// The payload tells one action which of two opposite jobs to do, so both buttons can share
// TicketSaleAction.
ENUM(TicketSaleActionPayload, Reset = 0, MakeFull = 1);

class TicketSaleAction final : public IDebugParamAction<TicketSaleActionPayload> {
public:
    void Invoke(TicketSaleActionPayload payload) override;
    /// No deal bought.
    void ResetTicketSale();
    /// Every deal sold out.
    void MakeFullTicketSale();

private:
    Inject<ProgressSystem::ITicketSaleOfferProgress> _ticketSaleOfferProgress;
    Inject<Shop::IShopService> _shopService;
};

class TicketSaleTool final : public DebugParamToolBase<TicketSaleAction, TicketSaleActionPayload> {
public:
    // The single way from the buttons to the action; without an action a press has no effect.
    void Invoke(TicketSaleActionPayload payload) override {
        if (DevelopmentAction)
            DevelopmentAction->Invoke(payload);
    }

private:
    void OnAwake() override;
    /// Without deals there is nothing to change: the buttons hide.
    void WhenEnabled() override;

    Handle<Button> _resetButton;
    Handle<Button> _makeFullButton;
    Handle<Text> _titleText;
    // Separate from the action's own reference: the tool needs the number of deals for its title
    // and buttons even when it has no action.
    Inject<Shop::IShopService> _shopService;

    FIELDS(_resetButton, _makeFullButton, _titleText);
};

/// Starts the special story over: its records are emptied, and the quests of its first chapter.
class ClearSpecialChapterAction final : public IDebugAction {
public:
    void Invoke() override;

private:
    // Needed only to find the stages of the first chapter, whose ids the quest reset takes.
    Inject<Core::Services::IStoryProvider> _storyProvider;
    Inject<ProgressSystem::IStorySpecialProgress> _storySpecialProgress;
    // Used twice by Invoke: cleared as a whole, then reset once for each stage of the first
    // chapter.
    Inject<Vantrel::Building::IStorySpecialQuestProgress> _storySpecialQuestProgress;
    Inject<ProgressSystem::IStorySpecialRoadmapProgress> _storySpecialRoadmapProgress;
    Inject<ProgressSystem::IStorySpecialChapterProgress> _storySpecialChapterProgress;
};

class ClearSpecialChapterTool final : public DebugButtonTool<ClearSpecialChapterAction> {};

}
