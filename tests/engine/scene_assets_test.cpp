/*
 * Asks for scene content on demand, runs engine frames and checks which instances are shown and
 * how many leases a template has. The fixture writes templates and timelines to a temporary
 * overlay and builds one town scene on it, which wrappers, selectable wrappers, a camera, an area
 * loader and timeline managers then share. A load is still under way when the call that asked for
 * it returns, so a test asks, runs a few frames and then looks. The last tests do without the
 * fixture: they set an overlay of their own to list configurations by type or to forget loaded
 * blueprints. The overlay is global state, so each of them has to clear it again.
 */
#include "engine/assets/area_loading.h"
#include "engine/assets/timeline_references.h"
#include "engine/engine.h"
#include "engine/scene/blueprint.h"
#include "engine/scene/scenes.h"
#include "runtime/diagnostics.h"
#include "runtime/files.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <set>

namespace Pelagrin {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Adds nothing to the interface, because the tests need only its identity: the object given to
// LoadAsset is the one given to UnloadAsset later.
class User : public IWrapperUser {};

/// A scene with its templates in an overlay: a house with a reference id inside, and a timeline that moves it.
class SceneAssetsTest : public testing::Test {
protected:
    // Writes the files and sets the overlay before it builds the scene, which refers to them by
    // path. Left covers x from -25 to -15 and Right from 15 to 25, and the camera starts at -1000,
    // far from both. The camera and preloader tests depend on these distances.
    SceneAssetsTest() {
        Files::WriteText(_overlay.Path() / "town/house.template.json",
                         R"({"name": "House", "children": [{"name": "Door", "TimelineReference": {"id": "door"}}]})");
        // The track is named "door" and takes x from 0 to 5 within one second, so a Door at x 5
        // shows that the timeline was bound and has played.
        Files::WriteText(_overlay.Path() / "town/open_door.config.json", R"({"$type": "Timeline", "keys": {},
            "tracks": [{"$type": "AnimationTrack", "name": "door", "clips": [{"clip": {"tracks": {
                "x": [[0, 0], [1, 5]]}}}]}]})");
        // This track has no name, so the scene's nested binding finds it by its index.
        Files::WriteText(_overlay.Path() / "town/wave.config.json", R"({"$type": "Timeline", "tracks": [
            {"$type": "AnimationTrack", "clips": [{"clip": {"tracks": {"x": [[0, 0], [1, 3]]}}}]}]})");
        // The control clip ends at 1.2 of 1.5 seconds, so the outer timeline is still running when
        // its nested one has to stop. No node has the id "puppeteer"; the scene's binding for
        // track 0, clip 0 says which director the clip drives.
        Files::WriteText(_overlay.Path() / "town/show.config.json", R"({"$type": "Timeline", "length": 1.5, "tracks": [
            {"$type": "ControlTrack", "clips": [{"start": 0, "duration": 1.2,
                "asset": {"$type": "ControlPlayableAsset", "source": "puppeteer"}}]}]})");
        Assets::SetOverlay(_overlay.Path());
        _scene = Template::Parse(R"({"name": "Town", "SceneAssetsManager": {"Templates": ["town/house"]},
            "TimelineReferenceStorage": {}, "TimelineReferencesStorage": {}, "children": [
            {"name": "Left", "SceneObjectAssetWrapper": {"Template": "town/house",
                                                          "Bounds": {"center": [-20, 0, 0], "extents": [5, 5, 0]}},
             "TimelineReferenceWrapper": {"Ids": ["door"]}, "ChunkGroup": {}},
            {"name": "Right", "SceneObjectAssetWrapper": {"Template": "town/house",
                                                           "Bounds": {"center": [20, 0, 0], "extents": [5, 5, 0]}},
             "ChunkGroup": {}},
            {"name": "Cutscene", "PlayableDirector": {}, "TimelineReferenceManager": {"Timeline": "town/open_door",
                                                          "TrackBindings": [{"trackIndex": 0, "id": "door"}]}},
            {"name": "Loader", "AreaLoaderComponent": {"Groups": ["West", "East"]}, "children": [
                {"name": "West", "GeneralAssetsGroup": {"Chunks": ["Left"]}},
                {"name": "East", "GeneralAssetsGroup": {"Chunks": ["Right"]}}]},
            {"name": "Choice", "SelectableWrapper": {"Options": ["Left", "Right"]}},
            {"name": "Puppet", "PlayableDirector": {}, "TimelineReference": {"id": "puppet"},
             "children": [{"name": "Arm", "TimelineReference": {"id": "arm"}}]},
            {"name": "Show", "PlayableDirector": {}, "TimelineReferenceManager": {"Timeline": "town/show",
                "NestedBindings": [{"trackIndex": 0, "clipIndex": 0, "id": "puppet", "timelineAsset": "town/wave",
                                    "nestedTimelineTrackBindings": [{"trackIndex": 0, "id": "arm"}]}]}},
            {"name": "Eye", "position": [-1000, 0, -10], "Camera": {"size": 5},
             "CameraObserver": {"AreaLoader": "Loader"}}]})")
                     .Instantiate();
    }
    // The engine goes down while the overlay is still set, and the errors are checked last, so an
    // error logged during shutdown fails the test too.
    ~SceneAssetsTest() override {
        Engine::Shutdown();
        Assets::SetOverlay({});
        EXPECT_THAT(_errors.Errors(), IsEmpty());
    }

    // The name has to be that of a node in the scene, as the result of Find is used unchecked.
    Handle<SceneObjectAssetWrapper> Wrapper(std::string_view name) const {
        return _scene->Find(name)->GetComponent<SceneObjectAssetWrapper>();
    }
    static void RunFrames(int count) {
        for (int frame = 0; frame < count; ++frame)
            Engine::RunFrame();
    }
    // Left and Right are both made from this template, so the count tells whether the template is
    // held, not by which of the two.
    static int Leases() { return Assets::LeaseCount("town/house"); }

    // Declared first, so it already records while the constructor writes files and builds the
    // scene, and it is destroyed after the other members.
    Diagnostics::ErrorRecorder _errors;
    Files::TemporaryFolder _overlay;
    Handle<Node> _scene;
};

TEST_F(SceneAssetsTest, WrappersOfOneTemplateShareOneLoadAndEachShowItsOwnInstance) {
    const Ref<User> user = Make<User>();
    // One user asks Left twice and Right once. The two requests to Left must end in the same node,
    // the one to Right in another.
    Task<Handle<Node>> left = Wrapper("Left")->LoadAsset(user);
    Task<Handle<Node>> again = Wrapper("Left")->LoadAsset(user);
    Task<Handle<Node>> right = Wrapper("Right")->LoadAsset(user);
    RunFrames(3);
    ASSERT_TRUE(left.IsDone() && again.IsDone() && right.IsDone());
    EXPECT_EQ(left.Result(), again.Result());
    EXPECT_NE(left.Result(), right.Result());
    // Two instances are shown, yet the template is leased once, since the wrappers share the load.
    EXPECT_EQ(Leases(), 1);

    // One unload undoes both of this user's requests to Left: a user counts once, however often it
    // has asked. The task's result is a handle, so it turns false when the instance goes.
    Wrapper("Left")->UnloadAsset(*user);
    EXPECT_FALSE(left.Result());
    // Right still shows its instance, so the lease must outlast Left's.
    EXPECT_EQ(Leases(), 1);
    Wrapper("Right")->UnloadAsset(*user);
    EXPECT_EQ(Leases(), 0);
}

TEST_F(SceneAssetsTest, TheLastUserLeavingDuringALoadLeavesNoInstanceBehind) {
    const Ref<User> user = Make<User>();
    // No frame runs between the request and the unload, so the user leaves while the load is under
    // way.
    Task<Handle<Node>> load = Wrapper("Left")->LoadAsset(user);
    EXPECT_TRUE(Wrapper("Left")->IsLoading());
    Wrapper("Left")->UnloadAsset(*user);
    RunFrames(3);
    // The abandoned task must still finish, with an empty result, or whoever awaits it would wait
    // forever.
    ASSERT_TRUE(load.IsDone());
    EXPECT_FALSE(load.Result());
    EXPECT_FALSE(Wrapper("Left")->Instance());
    EXPECT_EQ(_scene->Find("Left")->Children().size(), 0);
    EXPECT_EQ(Leases(), 0);

    // The abandoned load must not leave the wrapper in a state that blocks the next one: the same
    // user asks again and gets an instance.
    Task<Handle<Node>> later = Wrapper("Left")->LoadAsset(user);
    RunFrames(3);
    EXPECT_TRUE(later.Result());
    Wrapper("Left")->UnloadAsset(*user);
}

TEST_F(SceneAssetsTest, ASelectableWrapperMovesItsUsersToTheOptionChosen) {
    const Handle<SelectableWrapper> choice = _scene->Find("Choice")->GetComponent<SelectableWrapper>();
    // The bounds enclose all options, not just the active one: -25 to -15 joined with 15 to 25
    // gives -25 to 25.
    EXPECT_EQ(choice->Bounds().ToRect(), Rect::FromMinMax({-25, -5}, {25, 5}));
    const Ref<User> user = Make<User>();
    choice->LoadAsset(user);
    RunFrames(3);
    EXPECT_TRUE(Wrapper("Left")->Instance());
    // The user does not ask again. Its use passes from option 0, Left, to option 1, Right.
    choice->ChangeActiveWrapper(1);
    RunFrames(3);
    EXPECT_FALSE(Wrapper("Left")->Instance());
    EXPECT_TRUE(Wrapper("Right")->Instance());
    // There are two options, so 5 names none. The instance shown goes at once, without a frame
    // being run.
    choice->ChangeActiveWrapper(5);
    EXPECT_FALSE(Wrapper("Right")->Instance());
    EXPECT_FALSE(choice->AssetWrapperExist(5));
    // With no option to load from, the task comes back already done and empty, so a caller may
    // await it without a special case.
    Task<Handle<Node>> none = choice->LoadAsset(user);
    EXPECT_TRUE(none.IsDone() && !none.Result());
}

/// Loads, unloads and changes of option in random order, each while the others may still be loading: whatever the
/// order, only the chosen option shows an instance, what no user holds is not leased, and once the loads have landed
/// the chosen option shows one exactly while someone uses the wrapper.
TEST_F(SceneAssetsTest, ASelectableWrapperShowsOnlyItsChosenOptionWhateverChangesWhileItLoads) {
    // Each option has a template of its own, unlike Left and Right, so a lease count can be traced
    // to a single option.
    const std::vector<std::string> looks = {"town/cabin", "town/hut", "town/mill"};
    for (const std::string& look : looks)
        Files::WriteText(_overlay.Path() / (look + ".template.json"), R"({"name": "Look"})");
    const Handle<Node> street = Template::Parse(R"({"name": "Street",
        "SceneAssetsManager": {"Templates": ["town/cabin", "town/hut", "town/mill"]}, "children": [
        {"name": "Cabin", "SceneObjectAssetWrapper": {"Template": "town/cabin"}},
        {"name": "Hut", "SceneObjectAssetWrapper": {"Template": "town/hut"}},
        {"name": "Mill", "SceneObjectAssetWrapper": {"Template": "town/mill"}},
        {"name": "Choice", "SelectableWrapper": {"Options": ["Cabin", "Hut", "Mill"]}}]})")
                                    .Instantiate();
    const Handle<SelectableWrapper> choice = street->Find("Choice")->GetComponent<SelectableWrapper>();
    const std::vector<Handle<SceneObjectAssetWrapper>> options = {
        street->Find("Cabin")->GetComponent<SceneObjectAssetWrapper>(),
        street->Find("Hut")->GetComponent<SceneObjectAssetWrapper>(),
        street->Find("Mill")->GetComponent<SceneObjectAssetWrapper>()};
    // The street, the wrapper and these users serve all seeds, so each round has to end with
    // nothing held and option 0 chosen, which is where the next one starts.
    const std::vector<Ref<User>> users = {Make<User>(), Make<User>()};

    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 random(seed);
        // The standard fixes the output of mt19937 but not that of its distributions, so the plain
        // remainder makes a seed from a failure message repeat the same steps with any standard
        // library.
        auto draw = [&](int count) { return static_cast<int>(random() % static_cast<unsigned>(count)); };
        // Who uses the wrapper, as its callers see it. Choosing an option that is not there (3) lets them all go.
        std::set<int> holders;
        // Keeps the steps taken so far, such as " load0 choose2 wait1", so that a failure message
        // shows the whole path to it.
        std::string steps;
        for (int step = 0; step < 30; ++step) {
            const int user = draw(2);
            switch (draw(4)) {
            case 0:
                steps += fmt::format(" load{}", user);
                choice->LoadAsset(users[user]);
                // A load counts only while the active option exists. After option 3 is chosen, a
                // request leaves nobody holding, and this model must agree.
                if (choice->AssetWrapperExist(choice->GetActiveOption()))
                    holders.insert(user);
                break;
            case 1:
                steps += fmt::format(" unload{}", user);
                choice->UnloadAsset(*users[user]);
                if (choice->AssetWrapperExist(choice->GetActiveOption()))
                    holders.erase(user);
                break;
            case 2: {
                // One change in ten, on average, goes to the missing option. Were it more
                // frequent, the holders would be cleared so often that few long sequences with
                // users would arise.
                const int option = draw(10) == 0 ? 3 : draw(3);
                steps += fmt::format(" choose{}", option);
                choice->ChangeActiveWrapper(option);
                if (!choice->AssetWrapperExist(option))
                    holders.clear();
                break;
            }
            default: {
                // Waits 0 to 2 frames, fewer than the three given to loads elsewhere, so later
                // steps can meet loads that have not landed.
                const int frames = draw(3);
                steps += fmt::format(" wait{}", frames);
                RunFrames(frames);
            }
            }
            // Checked after every step, even in the middle of a load. That is why only absence is
            // asserted here: a chosen and held option may rightly show nothing yet. Its presence
            // is checked once the round's loads have had time to land.
            for (int option = 0; option < 3; ++option) {
                const bool chosen = option == choice->GetActiveOption();
                const bool held = chosen && !holders.empty();
                SCOPED_TRACE(fmt::format("seed {}:{}; option {}", seed, steps, option));
                if (!chosen)
                    ASSERT_FALSE(options[option]->Instance()) << "an option that is not chosen shows nothing";
                // Covers the options not chosen as well as the chosen one when nobody holds it. A
                // load abandoned halfway must give up its lease too, not only its instance.
                if (!held) {
                    ASSERT_FALSE(options[option]->Instance());
                    ASSERT_EQ(Assets::LeaseCount(looks[option]), 0) << "what nobody uses is let go";
                }
            }
        }
        RunFrames(3);
        const int active = choice->GetActiveOption();
        // The guard also keeps the index in range: after choosing 3, options[3] would lie past the
        // end.
        if (choice->AssetWrapperExist(active))
            EXPECT_EQ(static_cast<bool>(options[active]->Instance()), !holders.empty()) << "seed " << seed << steps;
        // Both users unload, whether they hold the wrapper or not, so an unload by someone who
        // holds nothing must do no harm.
        for (const Ref<User>& user : users)
            choice->UnloadAsset(*user);
        // If the round ended on the missing option, this brings back a real one. The users have
        // left by then, so the change must not load anything, as the lease counts confirm.
        choice->ChangeActiveWrapper(0);
        for (const std::string& look : looks)
            EXPECT_EQ(Assets::LeaseCount(look), 0) << "seed " << seed << steps;
    }
}

TEST_F(SceneAssetsTest, TheCameraLoadsSceneryAheadAndReleasesItBehind) {
    const Handle<Node> camera = _scene->Find("Eye");
    camera->SetPosition(Vec3(-20, 0, -10));
    RunFrames(4);
    EXPECT_TRUE(Wrapper("Left")->Instance());
    EXPECT_FALSE(Wrapper("Right")->Instance());
    // Moves from x -20 to 20 in 40 steps of 1, with a frame after each, so the observer follows
    // the camera across the gap rather than seeing one jump from Left to Right.
    for (int step = 0; step < 40; ++step) {
        camera->SetPosition(camera->Position() + Vec3(1, 0, 0));
        RunFrames(1);
    }
    // Gives the last load and release, begun near the end of the path, time to complete.
    RunFrames(3);
    EXPECT_FALSE(Wrapper("Left")->Instance());
    EXPECT_TRUE(Wrapper("Right")->Instance());
}

TEST_F(SceneAssetsTest, APreloaderClipKeepsItsAreaLoadedWhileItPlays) {
    // The clip lasts for the first of the timeline's two seconds. Its area covers x from 17 to 23,
    // which meets Right's 15 to 25 and not Left's -25 to -15. The camera stays at -1000, so what
    // appears is the clip's doing.
    Template::Parse(R"({"name": "Preload", "PlayableDirector": {"Timeline": {"length": 2, "tracks": [
        {"$type": "AreaPreloaderPlayableTrack", "bind": "Loader", "clips": [{"start": 0, "duration": 1, "asset": {
            "$type": "AreaPreloaderPlayableAsset", "PreloadArea": {"center": [20, 0, 0], "extents": [3, 3, 1]}}}]}]}}})")
        .Instantiate();
    const auto director = Scenes::Find("Preload")->GetComponent<PlayableDirector>();
    director->Play();
    RunFrames(20);
    EXPECT_TRUE(Wrapper("Right")->Instance());
    EXPECT_FALSE(Wrapper("Left")->Instance());
    RunFrames(60);
    EXPECT_FALSE(Wrapper("Right")->Instance()) << "the clip has ended";
}

TEST_F(SceneAssetsTest, ACutscenePlayedTwiceBindsTheContentItLoadsBothTimes) {
    const auto manager = _scene->Find("Cutscene")->GetComponent<TimelineReferenceManager>();
    // The first pass ends by destroying the house, so the second meets a new Door node. A binding
    // kept from the first pass would point at the destroyed one.
    for (int play = 0; play < 2; ++play) {
        // The id "door" lies inside the house template, which is not in the scene yet. Left's
        // wrapper lists the id, and so the preload can tell which content to load before it binds
        // the track.
        Task<bool> preload = manager->PreloadAllReferences();
        RunFrames(4);
        ASSERT_TRUE(preload.IsDone() && preload.Result());
        manager->Director()->Play();
        RunFrames(90);
        // The template gives Door no position, so it reaches x 5 only if the track moved this very
        // instance.
        EXPECT_FLOAT_EQ(_scene->Find("Left/House/Door")->LocalPosition().x, 5) << play;
        manager->UnloadAllReferences();
        EXPECT_FALSE(_scene->Find("Left/House"));
        RunFrames(1);
    }
}

TEST_F(SceneAssetsTest, ANestedTimelineIsBoundByIdAndPlaysWithItsControlClip) {
    const auto manager = _scene->Find("Show")->GetComponent<TimelineReferenceManager>();
    Task<bool> preload = manager->PreloadAllReferences();
    RunFrames(3);
    ASSERT_TRUE(preload.Result());
    const auto puppet = _scene->Find("Puppet")->GetComponent<PlayableDirector>();
    // Puppet's director has no timeline in the scene; the preload gives it "town/wave" from the
    // nested binding.
    ASSERT_TRUE(puppet->GetTimeline());
    // Only the outer director is told to play. That Puppet's director is playing 30 frames later
    // is the work of the control clip.
    manager->Director()->Play();
    RunFrames(30);
    EXPECT_EQ(puppet->State(), PlayState::Playing);
    RunFrames(60);
    // After 90 frames in all the clip is over: Arm rests at 3, the last key of wave, and the
    // nested director has stopped with its clip.
    EXPECT_FLOAT_EQ(_scene->Find("Puppet/Arm")->LocalPosition().x, 3);
    EXPECT_EQ(puppet->State(), PlayState::Stopped);
}

TEST_F(SceneAssetsTest, ABindingToAnIdThatNothingHoldsIsLoggedAndTheTimelineStillPlays) {
    // Expects this text in every warning logged while the listener lives: the timeline, the
    // track's name and the id that was not found. It has to be a warning, since the fixture fails
    // on a recorded error.
    const Diagnostics::Listener warnings([](Diagnostics::Severity severity, std::string_view line) {
        if (severity == Diagnostics::Severity::Warning)
            EXPECT_THAT(std::string(line), HasSubstr("didn't find bind object: town/open_door, door, nobody"));
    });
    Template::Parse(R"({"name": "Other", "PlayableDirector": {}, "TimelineReferenceManager": {
        "Timeline": "town/open_door", "TrackBindings": [{"trackIndex": 0, "id": "nobody"}]}})")
        .Instantiate();
    const auto manager = Scenes::Find("Other")->GetComponent<TimelineReferenceManager>();
    Task<bool> preload = manager->PreloadAllReferences();
    RunFrames(3);
    // A missing id does not make the preload fail; the timeline is ready and only that track has
    // no target.
    EXPECT_TRUE(preload.Result());
    manager->Director()->Play();
    RunFrames(90);
    EXPECT_EQ(manager->Director()->State(), PlayState::Stopped);
}

TEST_F(SceneAssetsTest, TheWrapperMapKnowsWhichWrapperHoldsIdsAndNodesKnowWhatLiesBelowThem) {
    const Handle<TimelineReferencesStorage> map = TimelineReferencesStorage::Instance();
    ASSERT_TRUE(map);
    const Handle<TimelineReferenceWrapper> left = map->GetStoredData(*Wrapper("Left"));
    ASSERT_TRUE(left);
    EXPECT_THAT(left->GetTimelineReferencesIDs(), ElementsAre("door"));
    EXPECT_FALSE(map->GetStoredData(*Wrapper("Right"))) << "it holds no ids";

    const Node* puppet = _scene->Find("Puppet").Get();
    const Node* arm = _scene->Find("Puppet/Arm").Get();
    // A node counts as below itself, depth does not matter (Arm is two levels under the scene),
    // and a null on either side gives false, not a crash.
    const struct {
        const Node* child;
        const Node* parent;
        bool below;
    } cases[] = {{arm, puppet, true},  {arm, _scene.Get(), true}, {puppet, puppet, true},
                 {puppet, arm, false}, {nullptr, puppet, false},  {arm, nullptr, false}};
    for (const auto& [child, parent, below] : cases)
        EXPECT_EQ(TimeLineUtils::IsChildOf(child, parent), below)
            << (child ? child->Name() : "none") << " in " << (parent ? parent->Name() : "none");
}

/// A configuration that only these documents have.
class Stamp : public virtual Object {
public:
    int Number = 0;
    FIELDS(Number);
};
// Registers the type by name, which lets a document with "$type": "Stamp" be read as one.
REGISTER_TYPE(Stamp);

/// A damaged document, among those a list of configurations reads for their type, is reported once and left out.
TEST(ConfigLists, AnUnreadableDocumentIsReportedOnceAndTheOthersAreStillListed) {
    Diagnostics::ErrorRecorder errors;
    Files::TemporaryFolder overlay;
    // The text breaks off inside a key, so it is not valid JSON.
    Files::WriteText(overlay.Path() / "stamps/broken.config.json", R"({"$type": "Stamp", "Num)");
    Files::WriteText(overlay.Path() / "stamps/numbered.config.json", "{\n    \"$type\": 5}");
    Files::WriteText(overlay.Path() / "stamps/seven.config.json", R"({"$type": "Stamp", "Number": 7})");
    Assets::SetOverlay(overlay.Path());
    const auto numbers = [] {
        std::vector<int> all;
        for (const Ref<Stamp>& stamp : Assets::LoadAll<Stamp>())
            all.push_back(stamp->Number);
        return all;
    };
    // Lists twice, because a damaged file must not be reported again by the second listing: the
    // recorder ends up with two errors, not four.
    const std::vector<int> first = numbers();
    const std::vector<int> second = numbers();
    // Cleared before the checks and before the folder is deleted at the end of the test, so no
    // later test looks into a folder that is gone.
    Assets::SetOverlay({});

    EXPECT_THAT(first, ElementsAre(7));
    EXPECT_EQ(second, first);
    EXPECT_THAT(errors.Take(), ElementsAre(HasSubstr("stamps/broken.config.json"),
                                           AllOf(HasSubstr("stamps/numbered.config.json"), HasSubstr("line 2"))));
}

/// The shipped documents are listed by the types that the content was baked with; one that an overlay replaces is
/// listed by its own.
TEST(ConfigLists, AShippedDocumentReplacedByAnOverlayIsListedByItsNewType) {
    Files::TemporaryFolder overlay;
    Files::WriteText(overlay.Path() / "audio/music.config.json", R"({"$type": "Stamp", "Number": 3})");
    Assets::SetOverlay(overlay.Path());
    std::vector<int> numbers;
    for (const Ref<Stamp>& stamp : Assets::LoadAll<Stamp>())
        numbers.push_back(stamp->Number);
    Assets::SetOverlay({});
    // Stamp exists only in this program, so a shipped document cannot add a number here, and the 3
    // can come only from the replaced file.
    EXPECT_THAT(numbers, ElementsAre(3));
}

/// Forgetting the loaded blueprints a part at a time, by the characters that they were read from, forgets those first
/// in the order of their paths and keeps the rest loaded: a template forgotten is read again when next made, one kept
/// is not, and the last part tells that none is left.
TEST(Blueprints, LoadedBlueprintsAreForgottenAPartAtATime) {
    Files::TemporaryFolder overlay;
    // Makes each file 1002 characters long, the padding and two braces, so the sizes passed to
    // ForgetLoaded below can be worked out.
    const std::string padding(1000, ' ');
    for (const char* name : {"a", "b", "c"})
        Files::WriteText(overlay.Path() / fmt::format("parts/{}.template.json", name), "{" + padding + "}");
    Assets::SetOverlay(overlay.Path());
    // The counter only grows, so the difference is what this one call parsed: 0 when the blueprint
    // was still loaded. The node is made inactive and destroyed at once, as only the reading
    // matters.
    const auto readMaking = [](const char* path) {
        const uint64_t before = Json::ParsedCharacters();
        Template::Load(path).InstantiateInactive()->DestroyNow();
        return Json::ParsedCharacters() - before;
    };
    for (const char* path : {"parts/a", "parts/b", "parts/c"})
        EXPECT_GT(readMaking(path), 1000u) << path;

    // Forgetting a gives 1002 characters, short of 1500; b brings it to 2004, which is enough, so
    // c stays and the call returns true.
    EXPECT_TRUE(NodeBlueprint::ForgetLoaded(1500)) << "two of the three";
    EXPECT_EQ(readMaking("parts/c"), 0u) << "kept";
    EXPECT_GT(readMaking("parts/a"), 1000u) << "forgotten, and read again";
    // Now a and c are loaded. A single character is asked for, but a blueprint goes as a whole, so
    // a is forgotten and c remains.
    EXPECT_TRUE(NodeBlueprint::ForgetLoaded(1)) << "the first part always forgets one";
    // Exactly the length of b's file, so making it parses nothing else.
    EXPECT_EQ(readMaking("parts/b"), 1000u + 2) << "forgotten before";
    // b and c come to 2004 characters, less than the part allows, so both go and false tells a
    // caller to stop asking.
    EXPECT_FALSE(NodeBlueprint::ForgetLoaded(10'000)) << "none left";
    EXPECT_GT(readMaking("parts/c"), 1000u);
    Assets::SetOverlay({});
}

}
}
