#pragma once

#include "puzzle/mechanics/blockers/blocker_controller.h"
#include "puzzle/mechanics/blockers/blocker_creators.h"

/// Puts a mechanic into the game: `REGISTER_BLOCKER(Ice, SimpleBlockerCreator<IceBlocker>, DamageBlockerController);`.
/// Both classes are made with the mechanic as their one argument. The controller is `void` where another's serves.
#define REGISTER_BLOCKER(Mechanic, Creator, Controller)                                                                \
    [[maybe_unused]] static const bool registered##Mechanic =                                                          \
        ::Mahjong::Mechanics::BlockerKinds::Add<Creator, Controller>(::Mahjong::API::MechanicsTypes::Mechanic)

namespace Mahjong::Mechanics {

/// How one mechanic's creator and controller are made, in the scope of whoever asks.
struct BlockerKind {
    Ref<IBlockerCreator> (*MakeCreator)(const Object& asker, MechanicsTypes type) = nullptr;
    Ref<IMahjongHook> (*MakeController)(const Object& asker, MechanicsTypes type) = nullptr;
};

class BlockerKinds {
public:
    template <class Creator, class Controller>
    static bool Add(MechanicsTypes type) {
        return All()
            .emplace(type, BlockerKind{&Maker<IBlockerCreator, Creator>, &Maker<IMahjongHook, Controller>})
            .second;
    }
    /// Null when nothing is registered.
    static const BlockerKind* Find(MechanicsTypes type);

private:
    template <class Interface, class T>
    static Ref<Interface> Maker(const Object& asker, MechanicsTypes type) {
        if constexpr (std::is_void_v<T>)
            return nullptr;
        else
            return asker.New<T>(type);
    }
    static std::map<MechanicsTypes, BlockerKind>& All();
};

namespace MechanicsConstants {

/// The types that describe a level and never have blockers, in ascending order.
std::vector<MechanicsTypes> ExternalMechanics();

}

class BlockerCreatorProvider : public virtual Object {
public:
    /// Nothing for an external mechanic, and, with an error, for one that the game does not know.
    Ref<IBlockerCreator> Create(MechanicsTypes mechanicsTypes) const;
};

/// Makes a stage's blockers, in the order of its active mechanics.
class BlockerCreatorComposite : public MahjongHookBase {
public:
    void Initialize(const InitializeData& data) override { Create(*data.Field, *data.LevelSetup); }
    void Create(IField& field, const MahjongStage& levelSetup);

private:
    Inject<BlockersLocator> _blockersLocator;
    Inject<BlockerCreatorProvider> _creatorProvider;
};

class BlockerControllerFactory : public virtual Object {
public:
    /// One for each mechanic that the locator holds, in its order, as one reaction.
    Ref<IMahjongHook> CreateControllers() const;
    /// Nothing for a mechanic that needs none. Throws for one that is unknown.
    Ref<IMahjongHook> CreateController(MechanicsTypes type) const;

private:
    Inject<BlockersLocator> _blockersLocator;
};

}
