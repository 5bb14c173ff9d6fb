/*
 * Places each artifact lock together with its keys, and registers both mechanics. The lock is made
 * first because every key takes it as constructor data; when the lock's tile or view is missing,
 * its keys are not placed either.
 */
#include "puzzle/mechanics/artifact/artifact_blocker.h"

#include "puzzle/mechanics/blockers/blocker_kinds.h"
#include "puzzle/mechanics/lock/key_lock_blocker_controller.h"

namespace Mahjong::Mechanics {

namespace {

class ArtifactBlockerCreator : public BlockersCreatorBase {
public:
    using BlockersCreatorBase::BlockersCreatorBase;

    void CreateBlockers(IField& field, const MechanicsOptions& options) override {
        for (const ArtifactOptions::Group& group : options.ArtifactOptions.Groups) {
            const Handle<IChip> chip = field.GetChipByGuid(group.Lock);
            const Ref<ArtifactBlocker> artifact = chip ? Place<ArtifactBlocker>(chip) : nullptr;
            if (!artifact)
                continue;
            for (const Handle<IChip>& keyChip : FindChips(field, group.Keys))
                PlaceAs<KeyBlocker>(MechanicsTypes::ArtifactKey, keyChip, artifact);
        }
    }
};

}

REGISTER_BLOCKER(Artifact, ArtifactBlockerCreator, KeyLockBlockerController);
// The keys still need an entry of their own: CreateController throws for a mechanic that has none.
REGISTER_BLOCKER(ArtifactKey, EmptyBlockerCreator, void);

}
