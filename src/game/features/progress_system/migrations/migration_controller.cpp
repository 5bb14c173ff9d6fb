/*
 * Runs the injected migration rules one after another by ascending `Prioritization`, on a sorted
 * copy of the list; equal numbers keep their order.
 */
#include "game/features/progress_system/migrations/migration_controller.h"

namespace Pelagrin::Game::Features::ProgressSystem {

Task<> MigrationController::StartMigration() {
    std::vector<Ref<IMigrationRule>> rules = _rules.Items();
    std::ranges::stable_sort(rules, {}, [](const Ref<IMigrationRule>& rule) { return rule->Prioritization(); });
    for (const Ref<IMigrationRule>& rule : rules)
        rule->TryMigrate();
    co_return;
}

}
