/*
 * Carries out the debug commands for backgrounds, daily rewards, energy advertisements, the
 * puzzle's advertisement bubble, the ticket sale and the special story. For backgrounds, daily
 * rewards and the ticket sale, tools turn clicks into calls on an action, which reaches the
 * services; the two advertisement components call their services directly. Components that
 * subscribe in WhenEnabled clear their group first and again on disabling. The energy field needs
 * extra care, since the code writes into the same field that it listens to.
 */
#include "game/features/in_game_debug/pages/feature_pages.h"

#include "core/data/roadmap.h"
#include "core/fsm/states.h"
#include "core/services/persistence_service.h"
#include "core/services/story_provider.h"
#include "engine/text/text.h"
#include "engine/ui/text_field.h"
#include "game/features/background_system/background_config.h"
#include "game/features/background_system/background_debug_service.h"
#include "game/features/background_system/background_service.h"
#include "game/features/daily_rewards/daily_reward_rule.h"
#include "game/features/energy_ads/energy_ads.h"
#include "game/features/progress_system/records/progress_record.h"
#include "game/features/progress_system/reward_progress.h"
#include "game/features/progress_system/shop_progress.h"
#include "game/features/progress_system/story_progress.h"
#include "game/features/shop/shop_service.h"
#include "game/fsm/state_machine.h"
#include "kits/building/quest_progress.h"
#include "puzzle/api/progress.h"
#include "runtime/format.h"
#include "runtime/game_clock.h"
#include "runtime/type_registry.h"

#include <charconv>

namespace Pelagrin::Game::Features::InGameDebug {

REGISTER_TYPE(BackgroundSystemTool);
REGISTER_TYPE(BackgroundButton);
REGISTER_TYPE(SelectBackgroundTool);
REGISTER_TYPE(DailyRewardDebugTool);
REGISTER_TYPE(EnergyAdsDebug);
REGISTER_TYPE(MahjongBubbleAdsDebug);
REGISTER_TYPE(TicketSaleTool);
REGISTER_TYPE(ClearSpecialChapterTool);

void BackgroundSystemAction::AddPuzzle() {
    _debugService->AddPuzzle();
}

void BackgroundSystemAction::AddPuzzleWithAnimation() {
    _debugService->AddPuzzleWithAnimation();
}

void BackgroundSystemAction::ResetProgress() {
    _debugService->ResetProgress();
}

void BackgroundSystemAction::NextBackground(Handle<Button> button) {
    _debugService->NextBackground(std::move(button));
}

void BackgroundSystemAction::ShowBackground(std::string backgroundId) {
    _debugService->ShowBackground(std::move(backgroundId));
}

// Leaves before subscribing when there is no action, which is why the handlers below use it
// without a test of their own.
void BackgroundSystemTool::WhenEnabled() {
    _listening.Clear();
    if (!DevelopmentAction)
        return;
    if (_addPuzzle)
        _listening.Add(_addPuzzle->OnClick.Subscribe(this, [this] { DevelopmentAction->AddPuzzle(); }));
    if (_addPuzzleWithAnimation)
        _listening.Add(
            _addPuzzleWithAnimation->OnClick.Subscribe(this, [this] { DevelopmentAction->AddPuzzleWithAnimation(); }));
    if (_resetProgress)
        _listening.Add(_resetProgress->OnClick.Subscribe(this, [this] { DevelopmentAction->ResetProgress(); }));
    // The button itself goes along with the command, so the service receives the widget that was
    // pressed.
    if (_nextBackground)
        _listening.Add(
            _nextBackground->OnClick.Subscribe(this, [this] { DevelopmentAction->NextBackground(_nextBackground); }));
}

void BackgroundButton::SetSelect(bool active) {
    // A button starts with IsSelect false, so SetSelect(false) on a new one returns here and
    // paints nothing. The template's image therefore has to look deselected from the start.
    if (active == IsSelect)
        return;
    IsSelect = active;
    if (Image)
        Image->Color = active ? SelectColor : DeselectColor;
}

// Rebuilds the whole list on each enabling, so it follows a configuration that changed in the
// meantime.
void SelectBackgroundTool::Refresh() {
    if (!DevelopmentAction)
        return;
    if (_maxLevelText)
        _maxLevelText->SetText(Format("Local count: {0}  Remote count: {1}",
                                      _backgroundSystemConfigService->LocalBackgroundCount(),
                                      _backgroundSystemConfigService->RemoteBackgroundCount()));
    // The nodes go before the vector is cleared; afterwards no handle would be left to destroy
    // them by, and the old buttons would stay in the panel beside the new ones.
    for (const Handle<BackgroundButton>& button : _backgroundButtons)
        if (button)
            button->GetNode().Destroy();
    _backgroundButtons.clear();
    // Buttons are added in the order of the configured backgrounds. Select depends on that, as it
    // compares a button's position with the index of the current background.
    for (const BackgroundSystem::Background& background : _backgroundSystemConfigService->Backgrounds()) {
        const Handle<BackgroundButton> button = _backgroundButton.Instantiate<BackgroundButton>(_contentPanel.Get());
        button->GetNode().SetName(background.BackgroundId);
        if (button->BackgroundText)
            button->BackgroundText->SetText(background.BackgroundId);
        // The id is captured by copy because the handler outlives both the loop variable and,
        // possibly, the configuration entry.
        button->Button->OnClick.Subscribe(this, [this, id = background.BackgroundId] { Show(id); });
        _backgroundButtons.push_back(button);
    }
    Select();
}

// With five buttons and a current index of 2, the third is selected and the other four are not. An
// index outside the list, such as -1, selects none. An empty handle is skipped but still counts as
// a position.
void SelectBackgroundTool::Select() {
    const int current = _backgroundSystemService->GetBackgroundIndex();
    for (size_t index = 0; index < _backgroundButtons.size(); ++index)
        if (_backgroundButtons[index])
            _backgroundButtons[index]->SetSelect(static_cast<int>(index) == current);
}

// Reached only from buttons that Refresh creates after it has tested DevelopmentAction, so the
// action is not tested again.
void SelectBackgroundTool::Show(std::string backgroundId) {
    DevelopmentAction->ShowBackground(std::move(backgroundId));
    // The record takes the new id before the handler's first wait.
    Select();
}

void DailyRewardDebugAction::ResetProgress() {
    _debugService->ResetProgress();
}

void DailyRewardDebugAction::ClaimReward() {
    _debugService->ClaimReward();
}

void DailyRewardDebugTool::OnAwake() {
    DebugButtonTool::OnAwake();
    if (_claimReward)
        _claimReward->OnClick.Subscribe(this, [this] { DevelopmentAction->ClaimReward(); });
    if (_resetProgress)
        _resetProgress->OnClick.Subscribe(this, [this] { DevelopmentAction->ResetProgress(); });
}

void EnergyAdsDebug::WhenCreated() {
    ShowAmount();
}

// Reads the amount back from the configuration, so the field shows what is in force and not what
// was last typed.
void EnergyAdsDebug::ShowAmount() {
    if (!_inputField)
        return;
    // Shown without reacting to it as if it were typed.
    _showing = true;
    _inputField->SetText(std::to_string(_energyAdsConfigService->Config().EnergyAmountPerReward));
    _showing = false;
}

void EnergyAdsDebug::WhenEnabled() {
    _listening.Clear();
    if (_addButton)
        _listening.Add(_addButton->OnClick.Subscribe(this, [this] { ChangeAmount(10); }));
    if (_removeButton)
        _listening.Add(_removeButton->OnClick.Subscribe(this, [this] { ChangeAmount(-10); }));
    if (_preFinish10Button)
        _listening.Add(_preFinish10Button->OnClick.Subscribe(this, [this] { PreFinish(10); }));
    if (_preFinish5Button)
        _listening.Add(_preFinish5Button->OnClick.Subscribe(this, [this] { PreFinish(5); }));
    if (_resetProgressButton)
        _listening.Add(_resetProgressButton->OnClick.Subscribe(this, [this] {
            // Clearing and saving are done through ProgressRecord, so the injected interface is
            // cast to it. An implementation that is not such a record is left untouched.
            if (const auto record = dynamic_cast<ProgressSystem::ProgressRecord*>(&*_energyAdsProgress)) {
                // Emptied first and saved second, so that what gets stored is the empty record.
                record->ClearData();
                record->SaveProgress();
            }
        }));
    if (_inputField) {
        // Typing replaces the amount; a field left empty shows it again.
        _listening.Add(_inputField->OnSelect.Subscribe(this, [this](const std::string&) {
            // An empty text counts as 0 in the OnValueChanged handler below. Without the flag,
            // merely selecting the field would set the amount to 0; with it, an amount of 25
            // survives and reappears if editing ends with nothing typed.
            _showing = true;
            _inputField->SetText("");
            _showing = false;
        }));
        _listening.Add(_inputField->OnEndEdit.Subscribe(this, [this](const std::string& text) {
            if (text.empty())
                ShowAmount();
        }));
        _listening.Add(_inputField->OnValueChanged.Subscribe(this, [this](const std::string& text) {
            int amount = 0;
            if (_showing)
                return;
            if (!text.empty()) {
                // The whole text has to be a number that fits an int. "12a" stops before the end
                // and "99999999999" is out of range; either way the amount stays as it was.
                const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), amount);
                if (error != std::errc{} || end != text.data() + text.size())
                    return;
            }
            _energyAdsConfigService->SetEnergyAmountPerReward(amount);
        }));
    }
}

// The result does not go below zero: an amount of 5 with a delta of -10 gives -5, which is stored
// as 0.
void EnergyAdsDebug::ChangeAmount(int delta) {
    const int amount = _energyAdsConfigService->Config().EnergyAmountPerReward + delta;
    _energyAdsConfigService->SetEnergyAmountPerReward(std::max(amount, 0));
    ShowAmount();
}

// Moves the last reward's date instead of touching the cooldown. With a cooldown of 300 and 10
// seconds asked for, the date becomes 290 seconds ago, which leaves 10. If the cooldown is shorter
// than the time asked for, say 3 against 5, the date lies 2 seconds ahead and the wait is still 5.
void EnergyAdsDebug::PreFinish(int seconds) {
    const int cooldown = _energyAdsConfigService->Config().EnergyCooldownPerSeconds;
    _energyAdsProgress->SetLastCollectedRewardDate(GameClock::UtcNow() - TimeSpan::FromSeconds(cooldown - seconds));
}

void MahjongBubbleAdsDebug::WhenEnabled() {
    _listening.Clear();
    if (_resetProgress)
        _listening.Add(_resetProgress->OnClick.Subscribe(this, [this] { ResetProgress(); }));
}

Task<> MahjongBubbleAdsDebug::ResetProgress() {
    _mahjongBubbleAdsProgress->ClearData();
    // The restart has to wait for this save; started earlier, it could run before the cleared
    // progress was stored.
    co_await _persistenceService->SaveProgress(Core::Services::SaveScope::AllOverServer);
    FSM::GoInitialization(_stateMachine, {.Reinitialize = true, .ClearPrefs = false});
}

void TicketSaleAction::Invoke(TicketSaleActionPayload payload) {
    // There is no default branch, so a value other than these two does nothing.
    switch (payload) {
    case TicketSaleActionPayload::MakeFull:
        MakeFullTicketSale();
        break;
    case TicketSaleActionPayload::Reset:
        ResetTicketSale();
        break;
    }
}

void TicketSaleAction::ResetTicketSale() {
    _ticketSaleOfferProgress->ClearData();
}

void TicketSaleAction::MakeFullTicketSale() {
    // Tops up each deal from the count already bought: with a stock of 5 and 2 bought, it marks 3
    // more. A deal that is sold out gets no marks, so a second press changes nothing.
    for (const Core::Data::OffersBaseData& deal : _shopService->TicketSaleData())
        for (int bought = _ticketSaleOfferProgress->GetDealBoughtCount(deal.DealId); bought < deal.OfferMaxStock;
             ++bought)
            _ticketSaleOfferProgress->MarkDealAsBought(deal.DealId);
}

void TicketSaleTool::OnAwake() {
    DebugParamToolBase::OnAwake();
    // Both buttons go through the tool's own Invoke, which tests the action before using it.
    if (_resetButton)
        _resetButton->OnClick.Subscribe(this, [this] { Invoke(TicketSaleActionPayload::Reset); });
    if (_makeFullButton)
        _makeFullButton->OnClick.Subscribe(this, [this] { Invoke(TicketSaleActionPayload::MakeFull); });
}

void TicketSaleTool::WhenEnabled() {
    // Counted again on each enabling, so the title and the buttons follow the offers of that
    // moment.
    const size_t deals = _shopService->TicketSaleData().size();
    if (_titleText)
        _titleText->SetText(deals == 0 ? std::string("Ticket sale: no deals on offer")
                                       : Format("Ticket sale: {0} deals", deals));
    for (const Handle<Button>& button : {_resetButton, _makeFullButton})
        if (button)
            button->GetNode().SetActive(deals != 0);
}

// Empties the four records first, which needs no roadmap, and then resets the quests of the
// opening chapter stage by stage.
void ClearSpecialChapterAction::Invoke() {
    _storySpecialProgress->ClearData();
    _storySpecialChapterProgress->ClearData();
    _storySpecialRoadmapProgress->ClearData();
    _storySpecialQuestProgress->ClearData();
    const Ref<Core::Data::Roadmap> roadmap = _storyProvider->Roadmap(Core::Data::StoryType::Special);
    // Calling front() on an empty list is undefined, so a missing roadmap or one without chapters
    // ends here. The records above are already cleared by then.
    if (!roadmap || roadmap->Chapters.empty())
        return;
    for (const Ref<Core::Data::Stage>& stage : roadmap->Chapters.front()->Stages)
        _storySpecialQuestProgress->ResetProgress(stage->Id);
}

}
