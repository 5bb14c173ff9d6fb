#include "core/views/view_model.h"
#include "core/views/view_service.h"
#include "engine/render/bitmap.h"
#include "engine/ui/button.h"
#include "game/screens/story/story_progress_bar.h"
#include "support/shell_scenario.h"

namespace Pelagrin::Game {

using Core::Data::StoryRoadmapRewardData;
using Core::Data::StoryType;
using Features::Story::BuildingProgressData;
using Screens::IStoryProgressBarView;
using Screens::StoryProgressBarInput;
using Rewards = std::vector<StoryRoadmapRewardData>;

namespace {

/// Set PELAGRIN_SHOTS to a folder to keep the pictures.
class StoryProgressBar : public ShellScenario {
protected:
    void Open(Vec2Int size) {
        Assets::SetOverlay({});
        std::string ftue = Assets::ReadText("remote/ftue_config.json");
        const std::string_view from = R"("ForceExitAfterLevel": 3)";
        ftue.replace(ftue.find(from), from.size(), R"("ForceExitAfterLevel": 0)");
        Files::WriteText(_files.Path() / "remote/ftue_config.json", ftue);
        Start({.Overlay = _files.Path(), .Size = size});
        AwaitState("GameState");
        AwaitOpenCurtain();
        const auto input = Make<StoryProgressBarInput>();
        input->Progress = {3, 1};
        input->Rewards = Rewards{{Core::ResourceSystem::ResourceType::Coins, 100}};
        Views()->Show<IStoryProgressBarView>(input);
        _driver->Wait(0.6);
        _bar = Resolve<ViewModel>()->GetView<IStoryProgressBarView>();
    }

    void Update(BuildingProgressData progress, bool comingSoon = false, std::optional<Rewards> rewards = Rewards{{}}) {
        _bar->UpdateStatus(std::move(rewards), progress, StoryType::Default, true, comingSoon);
        _driver->Wait(0.6);
    }

    void Shot(const std::string& name) {
        const char* folder = std::getenv("PELAGRIN_SHOTS");
        const std::filesystem::path file = (folder ? std::filesystem::path(folder) : _files.Path()) / (name + ".png");
        Do("shot " + file.string());
        EXPECT_GT(Bitmap::ReadPng(file.string()).Width, 0);
    }

    Files::TemporaryFolder _files;
    Handle<IStoryProgressBarView> _bar;
};

}

TEST_F(StoryProgressBar, ShowsTheRepairsInWholePercentRoundedUpAndComesBackFromComingSoon) {
    for (const Vec2Int& size : {Vec2Int(540, 960), Vec2Int(540, 1260), Vec2Int(768, 1024)}) {
        SCOPED_TRACE(size.y);
        _driver.reset();
        Open(size);
        const std::string tag = std::to_string(size.x) + "x" + std::to_string(size.y);
        EXPECT_EQ(TextOf("Main/Bar/Percent"), "34%");
        Shot("story_bar_1_of_3_" + tag);
        Update({5, 3});
        EXPECT_EQ(TextOf("Main/Bar/Percent"), "60%");

        Update({5, 3}, true);
        EXPECT_FALSE(IsVisible("Main/Bar/Percent"));
        EXPECT_TRUE(IsVisible("ComingSoon/Title"));
        Shot("story_bar_coming_soon_" + tag);
        Update({4, 1});
        EXPECT_TRUE(IsVisible("Main/Bar/Percent")) << "A normal update takes the coming-soon face away.";
        EXPECT_FALSE(IsVisible("ComingSoon/Title"));
        EXPECT_EQ(TextOf("Main/Bar/Percent"), "25%");
        EXPECT_THAT(_driver->TakeErrors(), testing::IsEmpty());
    }
}

TEST_F(StoryProgressBar, TheBoxHandsOverItsRewardsAndAnEmptyListStillsIt) {
    Open({540, 960});
    std::vector<Rewards> taps;
    const Ref<Object> listener = Make<Object>();
    _bar->OnBoxClick.Subscribe(listener.Get(), [&](const Rewards& rewards) { taps.push_back(rewards); });
    _driver->Tap("StoryProgressBar/Panel/Box");
    _driver->Wait(0.3);
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0].at(0).Amount, 100);

    Update({3, 1}, false, Rewards{});
    EXPECT_FALSE(FindVisible("StoryProgressBar/Panel/Box")->GetComponent<Button>()->Interactable);
    Update({3, 1}, false, std::nullopt);
    EXPECT_TRUE(FindVisible("StoryProgressBar/Panel/Box")->GetComponent<Button>()->Interactable);
}

}
