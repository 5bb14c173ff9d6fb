/*
 * Builds nodes from templates and by hand, runs frames and checks callback order, wiring, error
 * messages, layout and scene replacement. A probe component adds a line to one shared list at each
 * callback, and tests compare that list whole, so a missing, extra or misplaced callback fails
 * them. The fixture shuts the engine down before and after each test and compares the number of
 * live objects, so a leaked object fails the test that leaked it.
 */
#include "engine/engine.h"
#include "engine/scene/scenes.h"
#include "runtime/container.h"
#include "runtime/diagnostics.h"
#include "runtime/files.h"

#include <gmock/gmock.h>

namespace Pelagrin {
namespace {

using Lines = std::vector<std::string>;
Lines calls;

struct Scoreboard : virtual Object {};

class SceneProbe : public Component {
public:
    // Uses the node's name at the time of the call, so renaming a node shows which probe was
    // reached. It is registered as an operation below, which lets a template wire an event to it
    // by name.
    void Note(std::string text) { calls.push_back(GetNode().Name() + " " + text); }

    Event<> OnPoked;
    Handle<SceneProbe> Partner;
    int Number = 0;
    std::string Label;
    // Left out of FIELDS, as it comes from the container and not from a template. Without a
    // binding it is empty, and WhenCreated then notes a plain "created".
    InjectOptional<Scoreboard> Board;
    FIELDS(OnPoked, Partner, Number, Label);

private:
    void WhenCreated() override { Note(Board ? "created injected" : "created"); }
    void WhenEnabled() override { Note("enabled"); }
    void WhenStarted() override { Note("started"); }
    void Update() override { Note("update"); }
    void WhenDisabled() override { Note("disabled"); }
    void WhenDestroyed() override { Note("destroyed"); }
};
REGISTER_TYPE(SceneProbe, OPERATION(Note));

class SceneTest : public testing::Test {
protected:
    // The shutdown comes before the count, so nodes left by an earlier test are not taken for part
    // of the starting number.
    void SetUp() override {
        Engine::Shutdown();
        calls.clear();
        _objects = Object::LiveCount();
    }
    void TearDown() override {
        Engine::Shutdown();
        Assets::SetOverlay({});
        EXPECT_EQ(Object::LiveCount(), _objects);
        EXPECT_EQ(_errors.Take(), Lines{});
    }
    // Sets the overlay after every write, even to the same folder. The faulty template test
    // rewrites one file name again and again and needs each new text to be read.
    void AddAsset(const std::string& file, std::string_view text) {
        Files::WriteText(_overlay.Path() / file, text);
        Assets::SetOverlay(_overlay.Path());
    }

private:
    Diagnostics::ErrorRecorder _errors;
    Files::TemporaryFolder _overlay;
    size_t _objects = 0;
};

TEST_F(SceneTest, AComponentIsInjectedAtOnceAndCreatedAtItsFirstActivation) {
    Ref<Container> container = Container::CreateRoot();
    container->Bind<Scoreboard>();
    auto probe = Template::Parse(R"({"name": "A", "active": false, "SceneProbe": {}})")
                     .Instantiate<SceneProbe>(nullptr, container);
    // A frame passes while the node is inactive, and not even the creation callback may run.
    Engine::RunFrame();
    EXPECT_EQ(calls, Lines{});

    probe->GetNode().SetActive(true);
    CancellationToken destroyed = probe->DestroyToken();
    probe->GetNode().Destroy();
    // A second Destroy must change nothing: "A destroyed" is expected once.
    probe->GetNode().Destroy();
    // Destruction waits for the frame, so the probe is still alive here and gets its start and one
    // update before it is disabled.
    EXPECT_TRUE(probe);
    Engine::RunFrame();
    EXPECT_EQ(calls, (Lines{"A created injected", "A enabled", "A started", "A update", "A disabled", "A destroyed"}));
    EXPECT_TRUE(destroyed.IsCancelled());
    EXPECT_FALSE(probe);
}

TEST_F(SceneTest, TemplatesNestOverrideAndWireAndACopyIsWiredToItself) {
    AddAsset("base.template.json",
             R"({"children": [{"name": "Inner", "SceneProbe": {"number": 1, "label": "kept"}}]})");
    auto outer =
        Template::Parse(R"({"name": "Outer", "template": "base", "overrides": {"Inner": {"SceneProbe": {"number": 2}}},
        "SceneProbe": {"partner": "Inner", "onPoked": {"call": "Inner:SceneProbe.Note", "with": "poked"}}})")
            .Instantiate<SceneProbe>();
    // The override replaces only the number, 1 by 2; the label beside it keeps the base template's
    // value.
    EXPECT_EQ(outer->Partner->Number, 2);
    EXPECT_EQ(outer->Partner->Label, "kept");

    // Changed after loading, so the 3 found in the copy shows that Duplicate takes the current
    // state, not the template's.
    outer->Partner->Number = 3;
    auto copy = Duplicate(outer->GetNode())->GetComponent<SceneProbe>();
    // If the copy's partner or event still pointed into the original, the original's Inner would
    // be renamed and "Inner poked" would be missing below.
    copy->Partner->GetNode().SetName("Twin");
    EXPECT_EQ(copy->Partner->Number, 3);
    calls.clear();
    outer->OnPoked.Invoke();
    copy->OnPoked.Invoke();
    EXPECT_EQ(calls, (Lines{"Inner poked", "Twin poked"}));
}

TEST_F(SceneTest, AFaultyTemplateNamesItsFileAndLineAndLeavesNothingBehind) {
    const std::pair<const char*, const char*> cases[] = {
        {R"("SceneProbe": {"numbr": 1})", "unknown field \"numbr\""},
        {R"("Nobody": {})", "unknown type \"Nobody\""},
        {R"("SpriteRenderer": {"sprite": "no/such"})", "no/such"},
        {R"("SceneProbe": {"partner": "Lost"})", "found no SceneProbe at \"Lost\""},
        {R"("SceneProbe": {"onPoked": "SceneProbe.Jump"})", "SceneProbe.Jump"},
        {R"("template": "bad")", "contains itself"},
        {R"("colour": 1)", "unknown node property"},
        // A number names no point: read as a vector, it would set every axis at once.
        {R"("anchor": 99)", "99 names no anchor (known: bottom, "},
        {R"("anchor": 0.5)", "0.5 names no anchor"},
        {R"("pivot": 1)", "1 names no pivot"},
        {R"("anchor": {"x": 1, "y": 1})", "\"anchor\" takes a name, [x, y] or [min x, min y, max x, max y]"},
        {R"("anchor": [0, 1, 1])", "\"anchor\" takes a name"},
        {R"("pivot": [0.5])", "\"pivot\" takes a name"},
        {R"("anchor": "stretched")", "unknown anchor \"stretched\""},
    };
    for (const auto& [member, message] : cases) {
        AddAsset("bad.template.json", "{\n" + std::string(member) + "}");
        EXPECT_THAT([] { Template::Load("bad").Instantiate(); },
                    testing::ThrowsMessage<std::exception>(
                        testing::AllOf(testing::HasSubstr("bad.template.json:2"), testing::HasSubstr(message))));
        // An exception halfway through instantiation must not leave a partly built node in the
        // scene.
        EXPECT_TRUE(Scenes::Roots().empty());
    }
}

TEST_F(SceneTest, AnchorsFollowTheParentAndReparentingKeepsTheWorldPlacement) {
    Handle<Node> parent = Template::Parse(R"({"size": [200, 100], "position": [10, 0], "scale": [-2, 2], "rotation": 90,
        "children": [{"name": "Bar", "anchor": "stretch_top", "pivot": "top", "size": [0, 20], "margins": [10, 0, 30, 0]}]})")
                              .Instantiate();
    Handle<Node> bar = parent->Find("Bar");
    // The bar spans the parent's width less its side margins: 200 - 10 - 30 = 160. The parent's
    // scale and rotation play no part, as sizes are in its own space.
    EXPECT_EQ(bar->Size(), Vec2(160, 20));
    parent->SetSize({300, 200});
    EXPECT_EQ(bar->Size(), Vec2(260, 20));
    // The parent now reaches from -150 to 150, so the bar runs from -140 to 120 with its middle at
    // -10. Its pivot is its top edge, at half of 200.
    EXPECT_EQ(bar->LocalPosition(), Vec3(-10, 100, 0));

    Handle<Node> loose = Node::Create("Loose");
    loose->SetPosition(Vec2(3, 4));
    loose->SetLocalAngle(30);
    // The new parent is mirrored, doubled and turned by 90 degrees, and the local values must make
    // up for all of it. At 30 degrees the tip stays at 3 + cos 30 and 4 + sin 30 = 4.5.
    loose->SetParent(bar, Keep::World);
    const Vec3 tip = loose->LocalToWorld({1, 0, 0});
    EXPECT_NEAR(tip.x, 3 + std::sqrt(0.75f), 1e-3f);
    EXPECT_NEAR(tip.y, 4.5f, 1e-3f);
}

TEST_F(SceneTest, ADeferredSceneReplacesAllButTheSurvivors) {
    AddAsset("scenes/Probe.template.json", R"({"children": [{"name": "New"}]})");
    Handle<Node> old = Node::Create("Old");
    // A child of Old on purpose: it has to outlive the parent that the scene load destroys.
    Handle<Node> survivor = Node::Create("Survivor", old);
    survivor->SurviveSceneLoads();
    Ref<SceneLoad> load = Scenes::LoadAsync("Probe");
    // Holds the new scene back once it is loaded, so the frame below must leave the load ready and
    // Old still in place.
    load->AllowActivation = false;
    Engine::RunFrame();
    EXPECT_TRUE(load->IsReady() && old);
    load->AllowActivation = true;
    Engine::RunFrame();
    EXPECT_TRUE(load->Completion().IsDone() && survivor && Scenes::Find("New"));
    EXPECT_FALSE(old);
}

}
}
