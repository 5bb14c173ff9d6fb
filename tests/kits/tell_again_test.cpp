/*
 * Checks that a scene's restorable nodes can be stored and brought back, through the restore
 * service and through an object wrapper. Each test builds nodes from JSON, changes, moves or
 * destroys some, stores, and then reads the saved records or builds the nodes again to see what
 * returns. The fixture binds one in-memory save store and keeps a reference to it, so the service
 * writes where the tests read. Saves are kept under the name of the active scene, and frames are
 * run after nodes are built or loaded so that they get to start.
 */
#include "engine/assets/assets.h"
#include "engine/scene/scenes.h"
#include "kits/tell_again/restore_service.h"
#include "runtime/container.h"
#include "runtime/files.h"
#include "support/engine_fixture.h"

#include <gmock/gmock.h>

namespace Vantrel::TellAgain {
namespace {

using namespace Pelagrin;
using testing::ElementsAre;
using testing::HasSubstr;

// Keeps the saves in a public map, so a test can seed a save or look at its records without going
// through the service.
class MemorySaves final : public ITellAgainProgressProvider {
public:
    void Save(const std::string& saveId, SceneSaveData data) override { Saved.Set(saveId, std::move(data)); }
    std::optional<SceneSaveData> Load(const std::string& saveId) const override {
        // An unknown id gives a null pointer and so an empty optional. A known one is copied out,
        // so a caller can change its copy without touching the map.
        const SceneSaveData* found = Saved.Find(saveId);
        return found ? std::optional(*found) : std::nullopt;
    }
    bool HasData(const std::string& saveId) const override { return Saved.Contains(saveId); }
    void Delete(const std::string& saveId) override { Saved.erase(saveId); }
    void ClearData() override { Saved.clear(); }

    TellAgainData Saved;
};

/// Fails on every use, to show that the other slices still run.
class BrokenSlice final : public IRestorableSlice {
public:
    void Store(SaveData&, Node&) override { throw std::runtime_error("broken"); }
    void Restore(const SaveData&, Node&) override { throw std::runtime_error("broken"); }
};
// The JSON in Town() names this slice by its "$type", so the type has to be known under that name.
REGISTER_TYPE(BrokenSlice);

class TellAgainTest : public EngineFixture {
protected:
    TellAgainTest() {
        // The saves are bound before the service is resolved, so that the service works on the
        // same instance that the tests look into.
        _container = Container::CreateRoot();
        _saves = Make<MemorySaves>();
        _container->BindInstance(_saves);
        TellAgainInstaller::Install(*_container);
        _service = _container->Resolve<IRestoreService>();
    }
    ~TellAgainTest() override { _container->Dispose(); }

    // Door carries the broken slice between two working ones, so the slice behind it is reached
    // only if the exception is caught for each slice. Each call builds new nodes, which lets a
    // test destroy a town and look at a fresh one.
    Handle<Node> Town() const {
        return Build(R"({"name": "Town", "children": [
            {"name": "Door", "position": [1, 2, 3], "RestorableComponent": {"TargetKey": "door",
                "Slices": [{"$type": "RestoreActivationState"}, {"$type": "BrokenSlice"}, {"$type": "RestoreTransform"}]}},
            {"name": "Cart", "RestorableComponent": {"TargetKey": "cart", "Slices": [{"$type": "RestoreTransform"}]}}]})",
                     _container);
    }

    Ref<Container> _container;
    Ref<MemorySaves> _saves;
    Ref<IRestoreService> _service;
};

TEST_F(TellAgainTest, AStoredSceneComesBackAsItWasLeft) {
    Handle<Node> town = Town();
    RunFrames();
    town->Find("Door")->SetActive(false);
    town->Find("Cart")->SetPosition(Vec3(7, 0, 5));
    int shared = 0;
    // The first handler writes 2 into the shared record. The second adds up what it reads, so the
    // sum tells how often the record was handed out.
    _service->SetSharedPayload.Subscribe(_container.Get(), [&](SaveData& data) { data.Set("chapter", 2); });
    _service->GetSharedPayload.Subscribe(_container.Get(), [&](SaveData& data) {
        int chapter = 0;
        data.Get("chapter", chapter);
        shared += chapter;
    });
    // Saved under the name of the scene that is loaded, as each restorable looks itself up there.
    const std::string scene = Scenes::ActiveName();
    _service->Store(scene);
    // A second store must replace the records and not repeat them: each key is still found once
    // below. The broken slice costs one error per store, hence the two errors.
    _service->Store(scene);
    EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("Restorable slice was missed: Door"),
                                          HasSubstr("Restorable slice was missed: Door")));
    const SceneSaveData& saved = *_saves->Saved.Find(scene);
    std::vector<std::string> keys;
    for (const auto& [key, record] : saved)
        keys.push_back(key);
    // The first store left a record without a target under the scene's own name.
    EXPECT_THAT(keys, ElementsAre(scene, "door", "cart", "SharedPayload"));
    EXPECT_EQ(saved.Find("door")->BoolValues.size(), 1);

    town->DestroyNow();
    RunFrames();
    town = Town();
    RunFrames();
    // Each restorable restores itself as it starts and reads the shared record again; then the whole scene once more.
    _service->Restore(scene);
    EXPECT_EQ(town->Find("Cart")->Position(), Vec3(7, 0, 5));
    EXPECT_FALSE(town->Find("Door")->IsActiveSelf());
    EXPECT_EQ(town->Find("Door")->Position(), Vec3(1, 2, 3));
    // Door and Cart each read the chapter as they start and the explicit restore reads it once
    // more: 2 + 2 + 2 = 6.
    EXPECT_EQ(shared, 6);
    // The broken slice throws on restoring too, so its errors are taken here without counting
    // them.
    TakeErrors();
}

TEST_F(TellAgainTest, AStoreTakesTheRestorablesInTheHierarchysOrderAndLeavesThoseUnderAHiddenParent) {
    const Handle<Node> town = Town();
    const Handle<Node> harbour = Build(R"({"name": "Harbour", "children": [
        {"name": "Boat", "RestorableComponent": {"TargetKey": "boat", "Slices": [{"$type": "RestoreTransform"}]}},
        {"name": "Shed", "active": false, "children": [
            {"name": "Tool", "RestorableComponent": {"TargetKey": "tool", "Slices": [{"$type": "RestoreTransform"}]}}]},
        {"name": "Net", "active": false,
            "RestorableComponent": {"TargetKey": "net", "Slices": [{"$type": "RestoreActivationState"}]}}]})",
                                       _container);
    // Harbour is built after Town but now stands before it, so the order of the saved keys shows
    // whether the store follows the hierarchy or the order of building.
    harbour->SetAsFirstSibling();
    town->Find("Cart")->SetAsFirstSibling();
    town->Find("Door")->DestroyNow();
    RunFrames();
    const std::string scene = Scenes::ActiveName();
    _service->Store(scene);
    std::vector<std::string> keys;
    for (const auto& [key, record] : *_saves->Saved.Find(scene))
        keys.push_back(key);
    // Net is hidden itself but hangs under the visible Harbour, so it is stored. Tool is active
    // but sits under the hidden Shed, so it is left out, and Door is gone before the store.
    EXPECT_THAT(keys, ElementsAre(scene, "boat", "net", "cart", "SharedPayload"));
}

/// A lamp that the scene loads on demand, whose glass starts hidden and so never restores itself.
TEST_F(TellAgainTest, AnObjectWrapperStoresWhatItShowsAndPutsItBackInEachNewInstance) {
    Files::TemporaryFolder overlay;
    Files::WriteText(overlay.Path() / "pier/lamp.template.json", R"({"name": "Lamp", "children": [
        {"name": "Glass", "active": false, "RestorableComponent": {"TargetKey": "glass",
            "Slices": [{"$type": "RestoreActivationState"}, {"$type": "RestoreTransform"}]}}]})");
    Assets::SetOverlay(overlay.Path());
    const std::string scene = Scenes::ActiveName();
    SceneSaveData earlier;
    // A record that is there beforehand shows whether storing one object adds to the scene's save
    // or replaces it.
    earlier.Set("door", SaveData{"door"}).Set("go.active", false);
    _saves->Saved.Set(scene, earlier);
    const Handle<Node> pier = Build(R"({"name": "Pier", "SceneAssetsManager": {"Templates": ["pier/lamp"]},
        "children": [{"name": "Lamp", "SceneObjectAssetWrapper": {"Template": "pier/lamp"}}]})",
                                    _container);
    const Handle<SceneObjectAssetWrapper> wrapper = pier->Find("Lamp")->GetComponent<SceneObjectAssetWrapper>();
    class User final : public IWrapperUser {};
    const Ref<User> user = Make<User>();
    const auto load = [&] {
        Task<Handle<Node>> loading = wrapper->LoadAsset(user);
        RunFrames(3);
        EXPECT_TRUE(loading.IsDone());
        return loading.Result()->Find("Glass");
    };

    Handle<Node> glass = load();
    EXPECT_THAT(RestoreService::GetAllRestorableTargets(*pier), testing::SizeIs(1)) << "hidden ones are found too";
    glass->SetActive(true);
    glass->SetPosition(Vec3(4, 5, 0));
    wrapper->StoreObjectState();
    const SceneSaveData& saved = *_saves->Saved.Find(scene);
    ASSERT_TRUE(saved.Find("glass"));
    EXPECT_EQ(*saved.Find("door"), *earlier.Find("door")) << "the rest of the scene's save stays";
    // The wrapper writes the records of its own object and no shared one, unlike the service's
    // Store.
    EXPECT_FALSE(saved.Find("SharedPayload"));

    wrapper->UnloadAsset(*user);
    // Unloading destroys the instance, so the handle from the first load turns false.
    EXPECT_FALSE(glass);
    glass = load();
    // The template has Glass hidden and gives it no position, so what is seen here must come from
    // the save.
    EXPECT_TRUE(glass->IsActiveSelf());
    EXPECT_EQ(glass->Position(), Vec3(4, 5, 0));
    wrapper->UnloadAsset(*user);
    // The overlay is set by a static call and points at a folder owned by this test, so it is
    // cleared before that folder object ends.
    Assets::SetOverlay({});
}

}
}
