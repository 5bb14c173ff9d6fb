#pragma once

#include "game/features/in_game_debug/debug_menu.h"
#include "game/features/in_game_debug/debug_tools.h"
#include "game/features/in_game_debug/enum_dropdown.h"
#include "game/features/in_game_debug/pages/level_list.h"
#include "puzzle/api/level_types.h"
#include "runtime/task.h"

#include <map>

namespace Pelagrin {
class TextField;
}
namespace Pelagrin::Core::FSM {
class IStateMachine;
}
namespace Pelagrin::Core::ViewSystem {
class IViewService;
}
namespace Mahjong::API {
class IMahjongSequenceManager;
class IMahjongLevelProgress;
class IInfinityLevelsProgress;
class IMahjongProgress;
class ILevelsProgress;
class IMahjongLevelProvider;
class ISwapLevelProvider;
class ILevelNumberProvider;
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

/// The levels' range that a global index lies in, as the list shows it.
struct LevelRange {
    int Start = 0;
    int End = 0;
    int CurrentIndex = 0;
    int Count = 0;
    /// Of the endless levels, which come round again and again.
    int Cycle = 0;
    ::Mahjong::API::SequenceBranch Branch{};
};

/// Makes any level the current one and starts it. A global index numbers the main levels from 0 to M - 1 and the
/// endless ones from M on; the endless list comes round in cycles of its length.
class SelectMahjongLevelAction final : public IDebugAction {
public:
    /// Starts the current level.
    void Invoke() override;
    int MainCount() const;
    int EndlessCount() const;
    /// The level number that the game shows, less one: the main and the endless index added.
    int GlobalID() const;
    /// The global index of the current level.
    int InitialIndex() const;
    /// Makes the level the current one. An endless level marks the main sequence done and sets the endless one to
    /// its index, whatever the endless index was before.
    void SetMahjongLevel(int globalIndex);
    /// The level number of a global index: the endless index is added to a main level's.
    int WithOffset(int globalIndex) const;
    /// The global index of a level number.
    int NoOffset(int index) const;

    bool IsInfinity(int globalIndex) const { return globalIndex >= MainCount(); }
    /// Its index in its branch.
    int ToInfinity(int globalIndex) const;
    /// Its place in its range.
    int ToLocal(int globalIndex) const;
    LevelRange GetData(int globalIndex) const;
    ::Mahjong::API::LevelProgress GetLevelProgress(int globalIndex);
    ::Mahjong::API::LevelResult GetLevel(int globalIndex);
    ::Mahjong::API::LevelMeta GetLevelInfo(int globalIndex) { return GetLevel(globalIndex).LevelMeta; }
    int GetLuckyCoefficient(int globalIndex) { return GetLevel(globalIndex).LuckyCoefficient; }
    bool HasSwap(int globalIndex);
    void AddAttempts(int globalIndex);
    void RemoveAttempts(int globalIndex);
    /// Sets the current index of the level's branch; answers the global index that it comes to.
    int SetSequenceIndex(int localIndex, int globalIndex);

private:
    ::Mahjong::API::ILevelsProgress& GetProgress(int globalIndex);
    Task<> CloseAndStart();
    void StartLevel();

    Inject<Core::FSM::IStateMachine> _stateMachine;
    Inject<Core::ViewSystem::IViewService> _viewService;
    Inject<::Mahjong::API::IMahjongSequenceManager> _sequenceManager;
    Inject<IMahjongCollectService> _mahjongCollectService;
    Inject<::Mahjong::API::IMahjongProgress> _progress;
    Inject<::Mahjong::API::IInfinityLevelsProgress> _infinityProgress;
    Inject<::Mahjong::API::IMahjongLevelProvider> _levelProvider;
    Inject<::Mahjong::API::ISwapLevelProvider> _swapProvider;
    Inject<::Mahjong::API::ILevelNumberProvider> _levelService;
    bool _isStarting = false;
};

/// The filter of the level list: one member of the mechanics, `All` until another is chosen.
class MechanicsDropdown final : public EnumDropdown<::Mahjong::API::MechanicsTypes> {
private:
    void WhenStarted() override { SetValue(::Mahjong::API::MechanicsTypes::All, false); }
};

class SelectMahjongLevelTool final : public DebugToolBase<SelectMahjongLevelAction> {
public:
    void RefreshView() override;
    int GlobalIndex() const { return _globalIndex; }
    void SetGlobalIndex(int value);
    /// The names of its mechanics, joined by " | ".
    static std::string GetMechanics(const ::Mahjong::API::LevelMeta& meta);

private:
    void OnAwake() override;
    void WhenStarted() override;
    void WhenEnabled() override;
    void WhenDestroyed() override { _listening.Dispose(); }
    /// The selection starts at the current level, without the effects of selecting.
    void PreInitialize();
    void TryInitialize();
    void Initialize();
    void InitializeAll();
    void FilterLevels(::Mahjong::API::MechanicsTypes value);
    Ref<MahjongRowCellData> GetCell(int index) const;
    void OnPrevLevel() { SetGlobalIndex(_globalIndex - 1); }
    void OnNextLevel() { SetGlobalIndex(_globalIndex + 1); }
    void OnGoLevel();
    void OnGoCell(Handle<MahjongRowCellView> cell);
    void AddAttempt(Handle<MahjongRowCellView> cell);
    void RemoveAttempt(Handle<MahjongRowCellView> cell);
    void UpdateView(const Handle<MahjongRowCellView>& cell);
    void OnChangeGlobalLevel(const std::string& text);
    void OnChangeLocalLevel(const std::string& text);
    Task<> JumpTo();

    Handle<Button> _actionButton;
    Handle<Button> _increaseButton;
    Handle<Button> _decreaseButton;
    Handle<Button> _refreshButton;
    Handle<MechanicsDropdown> _mechanicsDropdown;
    Handle<TextField> _globalInputField;
    Handle<TextField> _localInputField;
    Handle<Text> _mechanics;
    Handle<Text> _levelName;
    Handle<Text> _attempts;
    Handle<Text> _lucky;
    Handle<Text> _levelsCount;
    Handle<MahjongScrollerController> _mahjongScrollerController;
    std::vector<Ref<MahjongRowCellData>> _data;
    std::map<int, Ref<MahjongRowCellData>> _dataDict;
    bool _initialized = false;
    int _globalIndex = 0;
    int _prevLocalMax = 0;
    ::Mahjong::API::MechanicsTypes _filter = ::Mahjong::API::MechanicsTypes::All;
    DisposableGroup _listening;

    FIELDS(_actionButton, _increaseButton, _decreaseButton, _refreshButton, _mechanicsDropdown, _globalInputField,
           _localInputField, _mechanics, _levelName, _attempts, _lucky, _levelsCount, _mahjongScrollerController);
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
