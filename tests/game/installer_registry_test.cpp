/*
 * Checks the order in which InstallerRegistry::Ordered puts the installers of one phase, and the
 * error texts for orders that can't be kept. The lists are made by hand, so the real registrations
 * play no part.
 */
#include "game/installers/installer_registry.h"

#include <gmock/gmock.h>

namespace Pelagrin::Game::Installers {
namespace {

using Phase = InstallPhase;

// Fills the function slot of every entry, as only names, phases and dependencies matter here.
void Nothing(Container&, Node*) {}

// The names are returned as views, so keep `all` alive while the result is in use.
std::vector<std::string_view> NamesInOrder(Phase phase, const std::vector<RegisteredInstaller>& all) {
    std::vector<std::string_view> names;
    for (const RegisteredInstaller* installer : InstallerRegistry::Ordered(phase, all))
        names.push_back(installer->Name);
    return names;
}

TEST(InstallerRegistry, APhaseBindsByNameExceptWhereAnInstallerMustFollowAnother) {
    const std::vector<RegisteredInstaller> all = {
        {Phase::Features, "Shop", {}, &Nothing},    {Phase::Features, "Rewards", {"Shop"}, &Nothing},
        {Phase::Features, "Bubbles", {}, &Nothing}, {Phase::Features, "Ads", {"Rewards", "Story"}, &Nothing},
        {Phase::MainScreen, "Story", {}, &Nothing},
    };
    // Bubbles and Shop wait for nothing and go by name. Rewards follows Shop, and Ads, though
    // first by name, comes last because it waits for Rewards. Its other dependency, Story, belongs
    // to an earlier phase and isn't listed.
    EXPECT_THAT(NamesInOrder(Phase::Features, all), testing::ElementsAre("Bubbles", "Shop", "Rewards", "Ads"))
        << "what an earlier phase binds has come before";
    EXPECT_THAT(NamesInOrder(Phase::MainScreen, all), testing::ElementsAre("Story"));
}

TEST(InstallerRegistry, AnOrderThatCannotBeKeptNamesTheInstallers) {
    struct Case {
        std::vector<RegisteredInstaller> All;
        Phase Ordered;
        std::string Error;
    };
    // In turn: a circle, whose members are named in alphabetical order; an unknown name; a
    // dependency on a later phase; and a name used twice, which is refused even across phases.
    const std::vector<Case> cases = {
        {{{Phase::Features, "Shop", {"Rewards"}, &Nothing}, {Phase::Features, "Rewards", {"Shop"}, &Nothing}},
         Phase::Features,
         "The installers Rewards, Shop of Features wait for one another."},
        {{{Phase::Features, "Shop", {"Coupons"}, &Nothing}},
         Phase::Features,
         "Shop comes after Coupons, which no installer is named."},
        {{{Phase::MainScreen, "Story", {"Shop"}, &Nothing}, {Phase::Features, "Shop", {}, &Nothing}},
         Phase::MainScreen,
         "Story comes after Shop, which binds in a later phase (Features)."},
        {{{Phase::Features, "Shop", {}, &Nothing}, {Phase::LocalServices, "Shop", {}, &Nothing}},
         Phase::Features,
         "Two installers are named Shop."},
    };
    for (const Case& each : cases) {
        try {
            InstallerRegistry::Ordered(each.Ordered, each.All);
            // Reached only when Ordered returns without throwing; the message tells which case it
            // was.
            ADD_FAILURE() << each.Error;
        } catch (const std::logic_error& error) {
            EXPECT_EQ(error.what(), each.Error);
        }
    }
}

}
}
