#pragma once

#include "driver/driver.h"
#include "driver/screen_tree.h"
#include "engine/text/text.h"
#include "game/launch.h"
#include "runtime/container.h"

#include <gmock/gmock.h>

namespace Pelagrin {

/// Plays the real game through the driver: call `Start`, then use `_driver`. The test fails on any error that is logged
/// and that it has not taken. This is all in a header because the support library is below the driver.
class Scenario : public testing::Test {
protected:
    ~Scenario() override {
        if (_driver)
            EXPECT_THAT(_driver->TakeErrors(), testing::IsEmpty()) << "Errors were logged.";
    }

    void Start(DriverOptions options = {}) {
        if (!options.AfterFrame)
            options.AfterFrame = [this](const DrawList&) {
                if (_eachFrame)
                    _eachFrame();
            };
        _driver.emplace(std::move(options));
    }

    /// Runs a command line and answers its reply. It throws, which fails the test, when the command does.
    Json Do(std::string_view command) {
        Json reply = _driver->Run(command);
        if (!reply.At("ok").AsBool())
            throw std::runtime_error(std::string(command) + ": " + reply.At("error").AsString());
        return reply;
    }

    static bool IsVisible(std::string_view path) { return !FindAllVisible(path).empty(); }
    static bool IsShown(std::string_view viewInterface) { return Contains(Game::DescribeGame().Views, viewInterface); }
    static std::string TextOf(std::string_view path) {
        return FindVisible(path)->GetComponentInChildren<Text>()->GetText();
    }
    template <class T>
    static Ref<T> Resolve() {
        return Game::InnermostContainer()->Resolve<T>();
    }

    /// Each runs frames until it holds, and throws when it never does.
    void AwaitState(const std::string& state) {
        Await("the state " + state, [&] { return Game::DescribeGame().State == state; });
    }
    void AwaitView(const std::string& viewInterface) {
        Await("the view " + viewInterface, [&] { return IsShown(viewInterface); });
    }
    void AwaitVisible(const std::string& path) {
        Await("the node " + path, [&] { return IsVisible(path); });
    }
    void Await(const std::string& what, const std::function<bool()>& condition, double timeoutSeconds = 30) {
        if (!_driver->WaitUntil(condition, timeoutSeconds))
            throw std::runtime_error("Waited in vain for " + what + ". " + _driver->Run("state").Dump() +
                                     _driver->Run("tasks").Dump());
    }

    /// Runs after every frame of the game, for what must hold in each and not only when a test looks.
    std::function<void()> _eachFrame;
    std::optional<Driver> _driver;
};

}
