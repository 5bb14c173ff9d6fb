#pragma once

#include "runtime/inject.h"
#include "runtime/task.h"

namespace Pelagrin::Game::Features::ProgressSystem {

class IMigrationRule : public virtual Object {
public:
    /// Lower numbers run first.
    virtual int Prioritization() const = 0;
    virtual void TryMigrate() = 0;
};

class MigrationController final : public virtual Object {
public:
    /// Runs at every start, once the local and the server's save are reconciled. A rule's error ends the run.
    Task<> StartMigration();

private:
    InjectAll<IMigrationRule> _rules;
};

}
