/*
 * Checks the rules that the puzzle keeps towards the code around it, without a board: the order in
 * which hooks run, which registration answers a request, which levels are accepted and how a level
 * is eased. Levels come from the shipped list or from JSON put together in the tests. Expected
 * failures are read either as a returned reason or from the logged errors that TakeErrors hands
 * over.
 */
#include "puzzle/api/hooks.h"
#include "puzzle/api/level_lists.h"
#include "puzzle/builder/level_check.h"
#include "puzzle/builder/level_rules.h"
#include "puzzle/mock/mock_requests.h"
#include "puzzle/services/level_loaders.h"
#include "support/engine_fixture.h"

namespace Mahjong {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class Contract : public EngineFixture {};

// Adds its letter to a shared string when called, which makes the calling order readable.
// OnLastChance stays unfinished until the test settles Done, so the test decides when the next
// order may start.
class NamedHook : public APIHookBase {
public:
    NamedHook(char name, int order, std::string* calls) : _name(name), _order(order), _calls(calls) {}

    int HookOrder() const override { return _order; }
    Task<> OnLastChance(bool, CancellationToken) override {
        *_calls += _name;
        return Done.GetTask();
    }
    void OnBoosterStart(BoosterType) override { *_calls += _name; }

    CompletionSource<> Done;

private:
    char _name;
    int _order;
    // Not owned: the string must outlive the hook.
    std::string* _calls;
};

TEST_F(Contract, HooksOfOneOrderRunTogetherAfterTheLowerOrders) {
    std::string calls;
    const auto a = Make<NamedHook>('A', 100, &calls), b = Make<NamedHook>('B', 0, &calls);
    const auto c = Make<NamedHook>('C', 100, &calls), d = Make<NamedHook>('D', 200, &calls);
    const auto hooks = Make<APICompositeHooks>(std::vector<Ref<IAPIHook>>{a, b, c, d});
    hooks->OnBoosterStart(BoosterType::Bomb);
    // The plain call goes through the hooks as they were listed and ignores HookOrder; B comes
    // second here despite its order 0.
    EXPECT_EQ(std::exchange(calls, {}), "ABCD");

    const Task<> event = hooks->OnLastChance(true, {});
    EXPECT_EQ(calls, "B");
    b->Done.TrySet();
    // Order 0 is done, so both hooks of order 100 start, neither waiting for the other.
    EXPECT_EQ(calls, "BAC");
    // A is still unfinished when C fails. The failure reaches the caller all the same, and D, of
    // order 200, is not started.
    c->Done.TryFail(std::make_exception_ptr(std::runtime_error("broken")));
    EXPECT_THROW(event.Result(), std::runtime_error);
    EXPECT_EQ(calls, "BAC");
}

TEST_F(Contract, TheLastRegistrationOfARequestAnswers) {
    const auto requests = Make<MahjongDependencyManager>();
    const auto first = Make<Mock::MockBuyRequest>();
    requests->Register<IMahjongBuyRequest>(first);
    EXPECT_EQ(requests->Resolve<IMahjongBuyRequest>(), first);
    // A factory registered later replaces the instance and runs at each Resolve, so two requests
    // get two different objects.
    requests->RegisterFactory<IMahjongBuyRequest>([] { return Make<Mock::MockBuyRequest>(); });
    EXPECT_NE(requests->Resolve<IMahjongBuyRequest>(), requests->Resolve<IMahjongBuyRequest>());

    // Lookup goes by the type registered, not by the object's own class: the mock was registered
    // as IMahjongBuyRequest, so asking for MockBuyRequest gives null and one logged error.
    EXPECT_FALSE(requests->Resolve<Mock::MockBuyRequest>());
    EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("Can't get object of type MockBuyRequest")));
}

TEST_F(Contract, EveryShippedLevelIsPlayableAlsoWhenEased) {
    for (const LevelMeta& meta :
         FromJson<GlobalLevelContainer>(Assets::ReadJson("levels/level_list.json")).levelInfos) {
        // The easing wraps the plain loader, so each level is checked in its modified form.
        const auto loader = Make<Services::LevelModifyLoader>(Make<Services::LevelResourceLoader>(meta), 3);
        const Ref<MahjongLevel> level = Builder::LoadPlayableLevel({meta, loader}).Result();
        ASSERT_TRUE(level) << meta.Name;
        EXPECT_EQ(level->GUID, meta.GUID);
    }
}

TEST_F(Contract, AFaultyLevelIsRefusedWithItsReason) {
    // Builds a stage of tiles named a0, a1 and so on, all in one place, with one group for every
    // three tiles. A count divisible by three therefore has exactly as many types as tiles.
    const auto stageOf = [](int tiles, const std::string& blockers = "{}") {
        std::string text = R"({"Level": {"chipsLocations": [)";
        for (int tile = 0; tile < tiles; ++tile)
            text += std::string(tile ? "," : "") + R"({"Position": {"x": 0, "y": 0}, "CardGuid": {"Value": "a)" +
                    std::to_string(tile) + R"("}})";
        return text + R"(]}, "Generator": {"chips": [{"type": "a", "groups": )" + std::to_string(tiles / 3) +
               R"(}]}, "MechanicsOptions": )" + blockers + "}";
    };
    const auto levelOf = [](const std::vector<std::string>& stages) {
        std::string text = R"({"Stages": [)";
        // The first stage is told by its address, which works because the loop variable is a
        // reference into the list.
        for (const std::string& stage : stages)
            text += (&stage == &stages.front() ? "" : ",") + stage;
        return text + "]}";
    };
    // Each text parses, and the check then refuses it. The second value is a part of the expected
    // reason; two groups, for instance, deal 6 types to a single tile.
    const std::pair<std::string, const char*> cases[] = {
        {R"({"GUID": "x"})", "no stage"},
        {R"({"GameMode": 9})", "game mode"},
        {R"({"Stages": [null]})", "stage 1 has no tiles"},
        {R"({"Stages": [{"Level": {"chipsLocations": [{"Position": {}, "Layer": 99}]}}]})", "layer 99"},
        {R"({"Stages": [{"Level": {"chipsLocations": [{"Position": {"x": 1e308, "y": 0}}]}}]})", "a tile at"},
        {R"({"Stages": [{"Level": {"chipsLocations": [{"Position": {}}]},
             "Generator": {"chips": [{"type": "a", "groups": 2}]}}]})",
         "deals 6 types to 1 tiles"},
        {R"({"Stages": [{"Level": {"chipsLocations": [{"Position": {}, "AssignedType": {"Type": "a"},
             "CardGuid": {"Value": "x"}}]}, "MechanicsOptions": {
             "BubbleOptions": {"Groups": [{"Cards": [{"Value": "x"}]}]},
             "MapOptions": {"Groups": [{"Items": [{"Guid": {"Value": "x"}}]}]}}}]})",
         "in two bubbles or maps"},
        {levelOf({stageOf(1002)}), "has 1002 tiles, and at most 1000"},
        {levelOf(std::vector<std::string>(21, stageOf(3))), "it has 21 stages, and at most 20"},
        {R"({"Stages": [{"Level": {"chipsLocations": [{"Position": {}, "CardGuid": {"Value": "a"}},
             {"Position": {}, "CardGuid": {"Value": "a"}}]}}]})",
         "names two tiles \"a\""},
        {levelOf({stageOf(3), stageOf(3, R"({"KeyLockOptions": {"Groups": [{"Key": {"Value": "a1"}}]}})")}),
         "stage 2 has a blocker on the tile \"\", which it does not have"},
        {levelOf({stageOf(3, R"({"IceOptions": {"ChipsGuids": [{"Value": "a3"}]}})")}), "on the tile \"a3\""},
    };
    // An accepted level gives an empty text here, which fails the match and prints the level.
    for (const auto& [text, reason] : cases)
        EXPECT_THAT(Builder::FindLevelFault(*MahjongLevel::Parse(text)).value_or(""), HasSubstr(reason)) << text;
    // 999 is the largest multiple of three within the limit of 1000. Both stages have tiles a0 to
    // a2, so names need to be unique only within a stage.
    EXPECT_EQ(Builder::FindLevelFault(*MahjongLevel::Parse(levelOf({stageOf(999), stageOf(3)}))), std::nullopt);

    // Without a place, a tile would read as one in the middle of the board.
    for (const char* tile : {"null", R"({"Layer": 1})"}) {
        const std::string text = R"({"Stages": [{"Level": {"chipsLocations": [)" + std::string(tile) + "]}}]}";
        // Here the parser itself refuses the text, before any check. An empty Position, as in the
        // cases above, is accepted.
        EXPECT_THROW(MahjongLevel::Parse(text), JsonError) << text;
    }

    const LevelMeta missing{.Name = "L0", .Path = "levels/none.json"};
    // A file that cannot be read gives null and an error naming the level, not an exception.
    EXPECT_FALSE(Builder::LoadPlayableLevel({missing, Make<Services::LevelResourceLoader>(missing)}).Result());
    EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("L0")));
}

TEST_F(Contract, EasingPinsGroupsToTheTopAndLeavesBareStagesAlone) {
    const auto level = MahjongLevel::Parse(R"({"Stages": [{}, {"Generator": {"chips": [{"priority": 4}]}}, {}]})");
    MahjongStage& stage = *level->Stages[2];
    // Six tiles on layer 0, four on layer 1 and two on layer 2 make twelve, as many as the four
    // groups below need.
    for (const int layer : {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2})
        stage.Level.chipsLocations.push_back({.Layer = layer});
    stage.Generator.chips = {{"a", 1, {0, 3}, 0}, {"b", 1, {0, 3}, 5}, {"c", 1, {0, 3}, 5}, {"d", 1, {0, 3}, 5}};
    Builder::LevelModifyRule(level, 2).Modify();

    std::multiset<std::tuple<int, int, int>> groups;
    // The type is left out, so the test fixes the priorities and ranges but not which of the equal
    // groups receives them.
    for (const ChipGroupProfile& group : stage.Generator.chips)
        groups.emplace(group.priority, group.range.Min, group.range.Max);
    EXPECT_EQ(groups, decltype(groups)({{0, 0, 3}, {1, 0, 1}, {1, 1, 2}, {6, 0, 3}}));
    // A stage without tiles has no layers to pin to, so its group keeps priority 4.
    EXPECT_EQ(level->Stages[1]->Generator.chips[0].priority, 4);
}

}
}
