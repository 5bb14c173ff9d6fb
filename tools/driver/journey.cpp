/*
 * Plays the story through the driver in one loop: `Run` lets the visitor work until something can
 * be done, then takes one step, in this order: end, play a level, tap in the story, tap the
 * story's button. The static helpers ask the game's services and the screen anew at each call and
 * keep nothing, so the loop carries on after a restart from what the save holds. Paid for and
 * played are told apart: `CheapestRepair` passes over any status but Incomplete, while
 * `RepairsBoughtOfAll` and `IsQuestComplete` accept Complete alone. The counters belong to the
 * journey, not to the game, and so span its restarts.
 */
#include "driver/journey.h"
#include "core/data/quest_data.h"
#include "core/data/roadmap.h"
#include "core/services/story_config_service.h"
#include "core/services/story_provider.h"
#include "driver/command.h"
#include "driver/driver.h"
#include "driver/player.h"
#include "driver/puzzle_access.h"
#include "driver/screen_tree.h"
#include "engine/render/screen.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/story_progress.h"
#include "game/features/story/marks/quest_marks.h"
#include "game/features/story/story_helper_service.h"
#include "game/launch.h"
#include "kits/building/quest_progress.h"
#include "puzzle/api/level_services.h"
#include "runtime/files.h"

#include <iostream>

namespace Pelagrin::Game {

using Core::Data::StageStatus;
using Core::Data::StageType;
using Features::Story::QuestMarkElement;

bool Journey::InState(const char* state) {
    return DescribeGame().State == state;
}

int Journey::Energy() {
    return InnermostContainer()->Resolve<Features::ProgressSystem::IEnergyProgress>()->GetEnergy();
}

std::optional<Vec2> Journey::PadCentre() {
    for (const VisibleNode& control : TappableControls())
        if (IsNamedBy(*control.Target, "QteInput/Pad"))
            return control.Bounds.Center();
    return std::nullopt;
}

void Journey::Progress(const std::string& what) const {
    std::cerr << "[journey " << static_cast<int>(_watchdog.Seconds()) << " s] " << what << " (level " << LevelsPassed()
              << ", energy " << Energy() << ")\n";
}

Ref<Core::Data::Roadmap> Journey::Roadmap() {
    return InnermostContainer()->Resolve<Core::Services::IStoryProvider>()->Roadmap(Core::Data::StoryType::Default);
}

Ref<Core::Data::Stage> Journey::ActiveStage() {
    return InnermostContainer()->Resolve<Features::ProgressSystem::IStoryDefaultRoadmapProgress>()->GetActiveStage();
}

// Walks the whole roadmap, so the first number includes repairs completed before this journey
// began. One that is paid for but not yet Complete adds to the second number only.
std::pair<int, int> Journey::RepairsBoughtOfAll() {
    const auto saves = InnermostContainer()->Resolve<Vantrel::Building::IStoryDefaultQuestProgress>();
    const auto mapper =
        InnermostContainer()->Resolve<Core::Services::IStoryProvider>()->MapperData(Core::Data::StoryType::Default);
    int bought = 0, all = 0;
    for (const Ref<Core::Data::Stage>& stage : Roadmap()->Stages()) {
        // Stages without quest data add to neither number. A quest with no saved progress still
        // counts in full: four repairs add 4 to `all` and 0 to `bought`.
        const Ref<Core::Data::QuestData> quest = stage->IsBuilding() ? mapper->GetQuestDataByID(stage->Id) : nullptr;
        if (!quest)
            continue;
        const Ref<Vantrel::Building::Progress> progress = saves->GetInfoProgress(stage->Id);
        for (const auto& block : quest->BlockSequence)
            for (const auto& chain : block.Chains)
                for (const auto& repair : chain.Repairs) {
                    ++all;
                    if (progress && std::ranges::any_of(progress->repairs, [&](const auto& saved) {
                            return saved.id == repair.Id && saved.status == Vantrel::Building::RepairStatus::Complete;
                        }))
                        ++bought;
                }
    }
    return {bought, all};
}

// Blocks open in order, so the first block with a repair left decides, and later ones are not
// looked at. INT_MAX means that nothing is left to buy, or that the stage has no quest data.
int Journey::CheapestRepair(const Core::Data::Stage& stage) {
    const auto mapper =
        InnermostContainer()->Resolve<Core::Services::IStoryProvider>()->MapperData(Core::Data::StoryType::Default);
    const Ref<Core::Data::QuestData> quest = mapper->GetQuestDataByID(stage.Id);
    const Ref<Vantrel::Building::Progress> progress =
        InnermostContainer()->Resolve<Vantrel::Building::IStoryDefaultQuestProgress>()->GetInfoProgress(stage.Id);
    const auto done = [&](const std::string& id) {
        return progress && std::ranges::any_of(progress->repairs, [&](const auto& saved) {
                   return saved.id == id && saved.status != Vantrel::Building::RepairStatus::Incomplete;
               });
    };
    // Without a quest this loops over an empty list and falls through to INT_MAX.
    for (const auto& block : quest ? quest->BlockSequence : decltype(quest->BlockSequence){}) {
        int cheapest = INT_MAX;
        for (const auto& chain : block.Chains) {
            // A chain is bought from front to back, so only its first open repair competes. With
            // open prices 3, 1 in one chain and 5 in another, the answer is 3: the 1 cannot be
            // bought yet.
            const auto next = std::ranges::find_if(chain.Repairs, [&](const auto& repair) { return !done(repair.Id); });
            if (next != chain.Repairs.end())
                cheapest = std::min(cheapest, next->Price);
        }
        if (cheapest != INT_MAX)
            return cheapest;
    }
    return INT_MAX;
}

bool Journey::IsQuestComplete(const Core::Data::Stage& stage) {
    const auto mapper =
        InnermostContainer()->Resolve<Core::Services::IStoryProvider>()->MapperData(Core::Data::StoryType::Default);
    const Ref<Core::Data::QuestData> quest = mapper->GetQuestDataByID(stage.Id);
    const Ref<Vantrel::Building::Progress> progress =
        InnermostContainer()->Resolve<Vantrel::Building::IStoryDefaultQuestProgress>()->GetInfoProgress(stage.Id);
    // No saved progress means that nothing has played. A quest whose blocks hold no repairs, on
    // the other hand, passes the loops below and is complete.
    if (!quest || !progress)
        return false;
    for (const auto& block : quest->BlockSequence)
        for (const auto& chain : block.Chains)
            for (const auto& repair : chain.Repairs)
                if (!std::ranges::any_of(progress->repairs, [&](const auto& saved) {
                        return saved.id == repair.Id && saved.status == Vantrel::Building::RepairStatus::Complete;
                    }))
                    return false;
    return true;
}

bool Journey::AllStagesBeforeTheEndVisited() {
    const auto progress = InnermostContainer()->Resolve<Features::ProgressSystem::IStoryDefaultRoadmapProgress>();
    return std::ranges::all_of(Roadmap()->Stages(), [&](const Ref<Core::Data::Stage>& stage) {
        // The coming-soon stage is exempt from the visit; `Finished` asks for it as the active
        // stage instead.
        return stage->Type == StageType::ComingSoon || progress->GetStageStatus(stage->Id) == StageStatus::Visited;
    });
}

bool Journey::Finished() const {
    // The limit is measured against the save, not against this run's purchases: with 3 repairs
    // already complete, a limit of 5 ends the journey after two more.
    if (RepairsBoughtOfAll().first >= _options.Repairs)
        return true;
    const auto helper = InnermostContainer()->Resolve<IStoryHelperService>();
    return InState("StoryState") && ActiveStage()->Type == StageType::ComingSoon &&
           helper->CurrentState() == CurrentStoryState::ComingSoon && AllStagesBeforeTheEndVisited();
}

bool Journey::WantsStory() const {
    if (!InState("GameState") || !Visitor::CanTap("GoStoryButton/Button"))
        return false;
    // Below its level the button only says where the story opens.
    if (InnermostContainer()->Resolve<Mahjong::API::ILevelNumberProvider>()->GetMahjongLevel() <
        InnermostContainer()->Resolve<Core::Services::IStoryConfigService>()->StoryUnlockAfterLevel())
        return false;
    // A stage whose repairs are all paid for is entered too: a quit may have cut its last repair short.
    const Ref<Core::Data::Stage> stage = ActiveStage();
    // A stage that is not a building has nothing to pay for, so its price of 0 lets the player in
    // without saving up. For a building whose cheapest repair costs 3, an energy of 2 means
    // another level first, and 3 is enough.
    const int cheapest = stage->IsBuilding() ? CheapestRepair(*stage) : 0;
    return cheapest == INT_MAX || Energy() >= cheapest;
}

std::optional<Vec2> Journey::StoryMove() const {
    if (!InState("StoryState"))
        return std::nullopt;
    // The pad goes before any mark. `Run` asks `PadCentre` again to learn which of the two kinds
    // of move it was given.
    if (const std::optional<Vec2> pad = PadCentre())
        return pad;
    for (const VisibleNode& control : TappableControls()) {
        if (!IsNamedBy(*control.Target, "QuestMark/Button") || !control.Target->Parent())
            continue;
        // The tappable button is a child of the mark, so the price check is read from the parent's
        // component.
        const Handle<QuestMarkElement> mark = control.Target->Parent()->GetComponent<QuestMarkElement>();
        if (mark && mark->Info().Affordable)
            return control.Bounds.Center();
    }
    return std::nullopt;
}

void Journey::Buy(Vec2 mark) {
    // Read before the tap, since a drop below this value is the only sign taken for a purchase.
    // Without one within 3 seconds nothing is counted, and `Run` chooses its next step afresh.
    const int energy = Energy();
    _driver.TapAt(mark);
    // The stars fly to the mark before the purchase; a short tap may also open the level popup instead.
    if (!_driver.WaitUntil([&] { return Energy() < energy; }, 3))
        return;
    ++_purchases;
    // Held from here on, so that the wait and the picture's name stay with the stage that was paid
    // for, even if another becomes active meanwhile.
    const Ref<Core::Data::Stage> stage = ActiveStage();
    _watchdog.Note("repair", stage->Id);
    Progress("repair on " + ActiveStage()->Id);
    // Nothing left to buy right after a purchase means that this was the stage's last repair,
    // which may still have to play.
    if (!_options.Shots.empty() && CheapestRepair(*stage) == INT_MAX) {
        // Watched to its end, as a player who wants the picture does: the lines tapped on in the sky, where no button
        // stands, rather than by the calm visitor, who now and then goes home from the story.
        const Vec2 sky(Screen::Width() * 0.5f, Screen::Height() * 0.3f);
        // `waited` adds up the half seconds of game time: the last tap comes at 180, and the next
        // round, at 180.5, gives up.
        for (double waited = 0; !IsQuestComplete(*stage); waited += 0.5) {
            if (waited > MostSecondsOfARepair)
                _watchdog.Fail("the game has stopped answering: there is no way to the last repair's end");
            _driver.TapAt(sky);
            _driver.Wait(0.5);
        }
        Shot(stage->Id + "_after");
    }
    // The restart comes last, after the picture, because it ends the running game that the steps
    // above read from.
    if (_options.Restarts)
        RestartSoon();
}

// Callers check that `Shots` is set; with an empty path the files would land in the working
// directory.
void Journey::Shot(const std::string& name) {
    _driver.Wait(1.5);
    _driver.Shot(_options.Shots / (name + ".png"));
    // Beside it, what shows: to name whatever looks out of place.
    Files::WriteText(_options.Shots / (name + ".json"), _driver.Run("tree").Dump());
}

void Journey::RestartSoon() {
    const auto playing = [] {
        return InState("StoryState") &&
               InnermostContainer()->Resolve<IStoryHelperService>()->CurrentState() == CurrentStoryState::PlayingRepair;
    };
    if (_random.Range(0, 2) == 0) {
        _driver.Wait(_random.Range(0.2f, 3.0f));
        // Asked after the random wait, as the animation may have ended within it; the note records
        // which case was really met.
        _watchdog.Note("restart during a repair", playing() ? "playing" : "over");
    } else {
        _visitor.Reach("the repair's end", [&] { return !playing(); });
        _watchdog.Note("restart after a repair");
    }
    ++_restarts;
    _driver.Restart();
}

Json Journey::Run() {
    while (true) {
        _visitor.Reach("the story's end, a turn, a repair or the story's button", [this] {
            // While the game is still loading, as after a restart, the questions below are not
            // asked.
            if (!IsGameLoaded() && !InState("StoryState"))
                return false;
            // Recorded inside the condition, so that a stage is also noted when it is passed
            // without a mark or pad to tap.
            if (InState("StoryState"))
                _stagesSeen.insert(ActiveStage()->Id);
            // Each of these has its branch below. One without a branch would make the loop turn
            // without running a frame.
            return Finished() || !TakeableTiles().empty() || StoryMove() || WantsStory();
        });
        if (Finished())
            break;
        if (!TakeableTiles().empty()) {
            const PlayResult result = PlayLevel(_driver);
            _watchdog.Note(std::string(ToString(result)));
            Progress("level " + std::string(ToString(result)));
            // A popup over the level (a timed level's start) holds the player for a moment; a level that stays
            // stuck is a standstill.
            const int passed = LevelsPassed();
            // Counts repeats at the same number of passed levels. Coming from another number, the
            // first stuck play at 7 gives 0 and sets `_stuckAt` to 7; ten more in a row reach the
            // limit. Any other result starts again from 0.
            _stuck = result == PlayResult::stuck && passed == _stuckAt ? _stuck + 1 : 0;
            _stuckAt = passed;
            if (_stuck == MostStuckPlays)
                _watchdog.Fail("the level has come to a standstill");
        } else if (const std::optional<Vec2> move = StoryMove()) {
            if (PadCentre()) {
                // The suffix keeps this entry apart from the stage's plain id, which marks its
                // "before" picture in the same set.
                if (!_options.Shots.empty() && _shotBefore.insert(ActiveStage()->Id + "_quick_time").second)
                    Shot(ActiveStage()->Id + "_quick_time");
                ++_padTaps;
                _driver.TapAt(*move);
                _driver.Wait(0.15);
            } else {
                if (!_options.Shots.empty() && _shotBefore.insert(ActiveStage()->Id).second) {
                    Shot(ActiveStage()->Id + "_before");
                    // Taking the picture lets 1.5 seconds of the game pass, so the mark is looked
                    // for again instead of being tapped where it stood.
                    continue;
                }
                Buy(*move);
            }
        } else if (WantsStory()) {
            _watchdog.Note("story");
            Progress("story at " + ActiveStage()->Id);
            // The result is not needed: if the tap did not take, the next round finds the button
            // again.
            _visitor.TryTap("GoStoryButton/Button");
            _driver.Wait(1);
        }
    }
    const auto [bought, all] = RepairsBoughtOfAll();
    Json report = _watchdog.Report();
    // "repairs" covers the whole save and "purchases" this run alone, so the two differ when the
    // player did not start afresh.
    report.Members().insert(report.Members().end(), {{"levels", LevelsPassed()},
                                                     {"repairs", bought},
                                                     {"of_repairs", all},
                                                     {"purchases", _purchases},
                                                     {"restarts", _restarts},
                                                     {"pad_taps", _padTaps},
                                                     {"stages_seen", static_cast<int>(_stagesSeen.size())},
                                                     {"stage", ActiveStage()->Id},
                                                     {"energy", Energy()}});
    return report;
}

}

namespace Pelagrin {
namespace {

/// `journey [REPAIRS]`: the story from wherever the player stands, to the coming-soon stage or so many repairs.
Json RunJourney(Driver& driver, CommandArguments& arguments) {
    // Without an argument the limit stays at INT_MAX, and the journey runs to the coming-soon
    // stage. The command leaves restarts and pictures off.
    Game::Journey::Options options;
    if (!arguments.IsEmpty())
        options.Repairs = RoundToInt(arguments.Number());
    return Game::Journey(driver, options).Run();
}

const DriverCommand journey("journey", &RunJourney);

}
}
