#pragma once

#include "game/features/in_game_debug/debug_menu.h"
#include "game/features/in_game_debug/debug_tools.h"

namespace Pelagrin {
class TextField;
}
namespace Pelagrin::Core::FSM {
class IStateMachine;
}
namespace Mahjong::API {
class IMahjongSequenceManager;
class IMahjongLevelProgress;
class IInfinityLevelsProgress;
class IMahjongProgress;
}
namespace Pelagrin::Game::Features {
class IMahjongCollectService;
}

namespace Pelagrin::Game::Features::InGameDebug {

class InGameDebugViewFactory;

/// Wins the running level at once.
class AutoWinAction final : public IDebugAction {
public:
    bool IsVisible() const override;
    void Invoke() override;
};

/// Shows only while a level runs.
class AutoWinTool final : public DebugButtonTool<AutoWinAction> {};

/// Puts a green backdrop behind the puzzle, for recording, or takes it away.
class GreenScreenAction final : public IDebugAction {
public:
    void Invoke() override;

private:
    Vec3 _greenScreenPosition{0, 0, 15};
    Handle<Node> _greenScreen;
    Inject<InGameDebugViewFactory> _developmentViewFactory;
};

/// Starts the puzzle progress over: main level 1, endless index 0, no per-level records.
class ResetMahjongProgressAction final : public IDebugAction {
public:
    void Invoke() override;

private:
    Inject<::Mahjong::API::IMahjongLevelProgress> _mahjongLevelProgress;
    Inject<::Mahjong::API::IInfinityLevelsProgress> _infinityLevelsProgress;
    Inject<::Mahjong::API::IMahjongProgress> _mahjongProgress;
};

class GreenScreenTool final : public DebugButtonTool<GreenScreenAction> {};
class ResetProgressTool final : public DebugButtonTool<ResetMahjongProgressAction> {};

/// Makes any level the current one and starts it. A global index numbers the main levels from 0 to M - 1 and the
/// endless ones from M on.
class SelectMahjongLevelAction final : public IDebugAction {
public:
    /// Starts the current level.
    void Invoke() override;
    int MainCount() const;
    int GlobalID() const;
    void SetMahjongLevel(int globalIndex);

private:
    Inject<Core::FSM::IStateMachine> _stateMachine;
    Inject<::Mahjong::API::IMahjongSequenceManager> _sequenceManager;
    Inject<IMahjongCollectService> _mahjongCollectService;
};

class SelectMahjongLevelTool final : public DebugToolBase<SelectMahjongLevelAction> {
public:
    void RefreshView() override;
    int GlobalIndex() const { return _globalIndex; }
    void SetGlobalIndex(int value);

private:
    void OnAwake() override;
    void WhenEnabled() override;
    void WhenDestroyed() override { _listening.Dispose(); }
    void OnGoLevel();
    void OnChangeGlobalLevel(const std::string& text);

    Handle<Button> _actionButton;
    Handle<Button> _increaseButton;
    Handle<Button> _decreaseButton;
    Handle<TextField> _globalInputField;
    Handle<Text> _levelName;
    Handle<Text> _levelsCount;
    int _globalIndex = 0;
    DisposableGroup _listening;

    FIELDS(_actionButton, _increaseButton, _decreaseButton, _globalInputField, _levelName, _levelsCount);
};

class DebugMahjongPagePresenter final : public DebugPagePresenterBase {
public:
    void RefreshView() override;

private:
    /// A level may start or end while the page is shown.
    void Update() override;

    Handle<AutoWinTool> _autoWinTool;
    Handle<GreenScreenTool> _greenScreenTool;
    Handle<ResetProgressTool> _resetProgressTool;
    Handle<SelectMahjongLevelTool> _scrollSelectMahjongLevelTool;

    FIELDS(_autoWinTool, _greenScreenTool, _resetProgressTool, _scrollSelectMahjongLevelTool);
};

}
