#pragma once

#include "core/data/remote/event_calendar_config.h"
#include "puzzle/api/tutorial_types.h"

#include <array>

namespace Pelagrin::Game::Features::Events {

/// What sets one kind of solo event apart from the others. Everything else they share.
struct SoloEventVariant {
    Core::Data::EventId Kind{};
    /// The creatures that it puts on the slot row, and the key under which the puzzle counts those caught.
    ::Mahjong::API::CollectMechanics Mechanic{};
    const char* EntityKey = nullptr;
    const char* TitleKey = nullptr;
    const char* DescriptionKey = nullptr;
    /// Scores by the attempt on which a level is won, and explains that in its popup.
    bool ScoresByAttempt = false;
};

inline constexpr std::array<SoloEventVariant, 8> SoloEventVariants{{
    {Core::Data::EventId::VadeziruRad, ::Mahjong::API::CollectMechanics::Fruits, "Fruits", "ui/solo/01", "ui/solo/09"},
    {Core::Data::EventId::RoziRadu, ::Mahjong::API::CollectMechanics::Tiles, "Tiles", "ui/solo/02", "ui/solo/10"},
    {Core::Data::EventId::RidadeRoviv, ::Mahjong::API::CollectMechanics::Bubbles, "Bubbles", "ui/solo/03",
     "ui/solo/11"},
    {Core::Data::EventId::RodevuVeri, ::Mahjong::API::CollectMechanics::Flowers, "Flowers", "ui/solo/04", "ui/solo/12"},
    {Core::Data::EventId::RubberDuck, ::Mahjong::API::CollectMechanics::None, nullptr, "ui/solo/05", "ui/solo/13",
     true},
    {Core::Data::EventId::CarCollection, ::Mahjong::API::CollectMechanics::None, nullptr, "ui/solo/06", "ui/solo/14",
     true},
    {Core::Data::EventId::VovozeDivud, ::Mahjong::API::CollectMechanics::Frogs, "Frogs", "ui/solo/07", "ui/solo/15"},
    {Core::Data::EventId::ZurIvid, ::Mahjong::API::CollectMechanics::Owls, "Owls", "ui/solo/08", "ui/solo/16"},
}};

/// Null for a kind that is no solo event.
constexpr const SoloEventVariant* FindSoloEventVariant(Core::Data::EventId kind) {
    for (const SoloEventVariant& variant : SoloEventVariants) {
        if (variant.Kind == kind)
            return &variant;
    }
    return nullptr;
}

}
