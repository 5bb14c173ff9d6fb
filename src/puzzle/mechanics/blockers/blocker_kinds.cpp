/*
 * Builds a stage's blockers and then their controllers, looking both up in one table of registered
 * kinds. Creators are chosen by the level's active mechanics, controllers by the mechanics that
 * the locator reports, so the composite has to fill the locator before CreateControllers is
 * called.
 */
#include "puzzle/mechanics/blockers/blocker_kinds.h"

#include "core/logging/log.h"
#include "puzzle/mechanics/hook_composites.h"

namespace Mahjong::Mechanics {

std::map<MechanicsTypes, BlockerKind>& BlockerKinds::All() {
    // A local static is built on first use, so a registration that runs while globals are still
    // being initialized finds a constructed map.
    static std::map<MechanicsTypes, BlockerKind> kinds;
    return kinds;
}

const BlockerKind* BlockerKinds::Find(MechanicsTypes type) {
    const auto kind = All().find(type);
    return kind == All().end() ? nullptr : &kind->second;
}

std::vector<MechanicsTypes> MechanicsConstants::ExternalMechanics() {
    std::vector<MechanicsTypes> types = EnumValues<MechanicsTypes>();
    std::erase_if(types, [](MechanicsTypes type) { return static_cast<int>(type) >= 0; });
    return types;
}

Ref<IBlockerCreator> BlockerCreatorProvider::Create(MechanicsTypes mechanicsTypes) const {
    if (const BlockerKind* kind = BlockerKinds::Find(mechanicsTypes))
        return kind->MakeCreator(*this, mechanicsTypes);
    // External mechanics, those with a negative enum value, may lack a creator without an error;
    // the caller skips the null either way.
    if (!Contains(MechanicsConstants::ExternalMechanics(), mechanicsTypes))
        Log::Mahjong::Error("Can't get mechanics Guid's of type {0}", ToString(mechanicsTypes));
    return nullptr;
}

void BlockerCreatorComposite::Create(IField& field, const MahjongStage& levelSetup) {
    for (const MechanicsTypes type : levelSetup.MechanicsOptions.ActiveMechanics) {
        if (const Ref<IBlockerCreator> creator = _creatorProvider->Create(type))
            creator->CreateBlockers(field, levelSetup.MechanicsOptions);
    }
    // Runs once, after the last creator, so that the update covers the blockers of all the
    // mechanics together.
    _blockersLocator->UpdateChips();
}

Ref<IMahjongHook> BlockerControllerFactory::CreateControllers() const {
    ReactionList controllers;
    for (const MechanicsTypes type : _blockersLocator->UniqueMechanics()) {
        if (Ref<IMahjongHook> controller = CreateController(type))
            controllers.push_back(std::move(controller));
    }
    return New<MahjongHookTransient>(std::move(controllers));
}

Ref<IMahjongHook> BlockerControllerFactory::CreateController(MechanicsTypes type) const {
    if (const BlockerKind* kind = BlockerKinds::Find(type))
        return kind->MakeController(*this, type);
    // The rockets are an action of the session, not a controller of the stage.
    if (type == MechanicsTypes::Rockets)
        return nullptr;
    // An unknown mechanic is only logged and skipped when creators are made, but here it stops the
    // whole set of controllers from being made.
    throw std::invalid_argument("Can't create controller of type: " + ToString(type));
}

}
