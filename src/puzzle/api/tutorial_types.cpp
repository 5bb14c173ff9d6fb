/*
 * Answers which game elements a tutorial explains, and which tutorials explain an element, from
 * constant tables that are searched row by row. There is one table for each kind of element, and
 * two shared templates read them in either direction. A separate table pairs slot mechanics with
 * their string keys and also works both ways. An unknown value gives an empty list or no value,
 * not an error.
 */
#include "puzzle/api/tutorial_types.h"

#include "puzzle/api/mahjong_const.h"

namespace Mahjong::API {

namespace {

// One row of a table. Many-to-many relations are written as several rows with a repeated value.
template <class Element>
struct Link {
    TutorialTypes Tutorial;
    Element Explains;
};

// Rows stay in ascending tutorial order, because lookups keep table order and the header promises
// ascending results. LockAndKey has two rows, so GetMechanics(LockAndKey) gives Lock and Key,
// while GetTutorials gives LockAndKey for either of them.
constexpr Link<MechanicsTypes> MechanicLinks[] = {
    {TutorialTypes::Ice, MechanicsTypes::Ice},         {TutorialTypes::SurpriseBox, MechanicsTypes::QuestionBox},
    {TutorialTypes::Gull, MechanicsTypes::Gull},       {TutorialTypes::Timer, MechanicsTypes::TimerMode},
    {TutorialTypes::Chain, MechanicsTypes::Chain},     {TutorialTypes::LockAndKey, MechanicsTypes::Lock},
    {TutorialTypes::LockAndKey, MechanicsTypes::Key},  {TutorialTypes::Grass, MechanicsTypes::Grass},
    {TutorialTypes::Curtain, MechanicsTypes::Curtain}, {TutorialTypes::Rock, MechanicsTypes::Stone},
    {TutorialTypes::Map, MechanicsTypes::Map},         {TutorialTypes::Bubble, MechanicsTypes::BubbleGum},
    {TutorialTypes::Cloud, MechanicsTypes::Clouds},    {TutorialTypes::Rocket, MechanicsTypes::Rockets},
    {TutorialTypes::Jelly, MechanicsTypes::Jelly},     {TutorialTypes::Mail, MechanicsTypes::Generator},
};

// Names may differ between the sides: the Propeller tutorial belongs to the Shuffle booster.
constexpr Link<BoosterType> BoosterLinks[] = {
    {TutorialTypes::Glove, BoosterType::Glove},
    {TutorialTypes::Boomerang, BoosterType::Boomerang},
    {TutorialTypes::Propeller, BoosterType::Shuffle},
    {TutorialTypes::Bomb, BoosterType::Bomb},
};

// None, Tiles and Fruits have no row, so their list of tutorials is empty.
constexpr Link<CollectMechanics> SlotMechanicLinks[] = {
    {TutorialTypes::BubbleSlots, CollectMechanics::Bubbles},
    {TutorialTypes::FlowersSlots, CollectMechanics::Flowers},
    {TutorialTypes::FrogsSlots, CollectMechanics::Frogs},
    {TutorialTypes::OwlSlots, CollectMechanics::Owls},
};

namespace Ids = MahjongConst::Mechanics;

// Both GetID and GetSlotMechanic read this table, so one row keeps the two directions consistent.
// Values and keys must both be unique, as the first match wins.
constexpr std::pair<CollectMechanics, const char*> MechanicIds[] = {
    {CollectMechanics::None, Ids::NONE},       {CollectMechanics::Frogs, Ids::FROGS},
    {CollectMechanics::Bubbles, Ids::BUBBLES}, {CollectMechanics::Flowers, Ids::FLOWERS},
    {CollectMechanics::Owls, Ids::OWLS},       {CollectMechanics::Tiles, Ids::TILES},
    {CollectMechanics::Fruits, Ids::FRUITS},
};

// N is deduced from the array, so a table can grow without a change here.
template <class Element, size_t N>
std::vector<Element> ElementsOf(TutorialTypes tutorial, const Link<Element> (&links)[N]) {
    std::vector<Element> elements;
    for (const auto& link : links) {
        if (link.Tutorial == tutorial)
            elements.push_back(link.Explains);
    }
    // MoneyTime, FakeChip and Coin are in no table, so they come out empty for mechanics, boosters
    // and slot mechanics alike.
    return elements;
}

template <class Element, size_t N>
std::vector<TutorialTypes> TutorialsOf(Element element, const Link<Element> (&links)[N]) {
    std::vector<TutorialTypes> tutorials;
    for (const auto& link : links) {
        if (link.Explains == element)
            tutorials.push_back(link.Tutorial);
    }
    return tutorials;
}

}

inline namespace TutorialTypesExtensions {

std::vector<MechanicsTypes> GetMechanics(TutorialTypes tutorialType) {
    return ElementsOf(tutorialType, MechanicLinks);
}

std::vector<BoosterType> GetBoosters(TutorialTypes tutorialType) {
    return ElementsOf(tutorialType, BoosterLinks);
}

std::vector<CollectMechanics> GetSlotMechanics(TutorialTypes tutorialType) {
    return ElementsOf(tutorialType, SlotMechanicLinks);
}

std::vector<TutorialTypes> GetTutorials(MechanicsTypes mechanicsType) {
    return TutorialsOf(mechanicsType, MechanicLinks);
}

std::vector<TutorialTypes> GetTutorials(BoosterType boosterType) {
    return TutorialsOf(boosterType, BoosterLinks);
}

std::vector<TutorialTypes> GetTutorials(CollectMechanics mechanicsType) {
    return TutorialsOf(mechanicsType, SlotMechanicLinks);
}

}

inline namespace SlotMechanicsExtensions {

// None is a listed mechanic with a key of its own; only a value outside the table gives nullopt.
std::optional<std::string> GetID(CollectMechanics mechanic) {
    for (const auto& [value, id] : MechanicIds) {
        if (value == mechanic)
            return id;
    }
    return std::nullopt;
}

std::optional<CollectMechanics> GetSlotMechanic(std::string_view id) {
    for (const auto& [value, name] : MechanicIds) {
        // The string_view makes this a comparison of contents, exact and case-sensitive, not of
        // pointers.
        if (id == name)
            return value;
    }
    return std::nullopt;
}

}

}
