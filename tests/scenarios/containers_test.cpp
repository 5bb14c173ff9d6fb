#include "game/entry/global_entry.h"
#include "game/features/container_system/local_context.h"
#include "support/shell_scenario.h"

namespace Pelagrin::Game {
namespace {

class Containers : public ShellScenario {};

/// Both containers as the game builds them: every binding can be made, each dependency has exactly one binding, and
/// no class is bound twice. A fault here would otherwise show only when a player first reaches what needs it.
TEST_F(Containers, MakeEveryBindingWithoutAFault) {
    Boot();
    EXPECT_THAT(Entry::GlobalEntry::GlobalContainer()->Check(), testing::IsEmpty()) << "in the global container";
    EXPECT_THAT(Features::ContainerSystem::LocalContext::Current()->Check(), testing::IsEmpty())
        << "in the local container";
}

}
}
