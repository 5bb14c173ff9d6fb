/*
 * Runs particle simulations by hand-fed time steps and checks how many particles are born, where
 * they are put and under which keys they are drawn. Each test starts a simulation with a fixed
 * argument of 1, advances it with Update, and then reads Particles or the pieces that Draw adds to
 * a list.
 */
#include "engine/particles/particle_simulation.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/render/draw_data.h"
#include "engine/render/draw_list.h"

namespace Pelagrin {
namespace {

TEST(ParticleSimulation, EmitsTheSameWhateverTheFrameRate) {
    // After the delay 0.875 seconds remain, so the rate gives 16 * 0.875 = 14. Loops begin at 0.25
    // and 0.75, each with a burst of 3, and the timed bursts of 2 fall at 0.5 and 1. The lifetime
    // outlasts the run, so none has died when they are counted.
    ParticleSettings settings{.Duration = 0.5f,
                              .Looping = true,
                              .StartDelay = 0.25f,
                              .Rate = 16,
                              .Burst = 3,
                              .Bursts = {{0.25f, 2}},
                              .Lifetime = 10};
    for (const int frames : {1, 9, 72}) {
        ParticleSimulation simulation(settings);
        simulation.Start(1);
        for (int frame = 0; frame < frames; ++frame) {
            // Steps of 1.125, 0.125 and 0.015625 are exact in a float, so rounding can't move a
            // birth over the end. The single step spans more than one loop.
            simulation.Update(1.125f / static_cast<float>(frames));
        }
        EXPECT_EQ(simulation.Particles().size(), 14 + 2 * 3 + 2 * 2) << frames;
    }
}

TEST(ParticleSimulation, ATrailIsSpreadAlongTheWayInTheEmittersScale) {
    ParticleSettings settings{.Looping = true, .RateOverDistance = 2};
    ParticleSimulation simulation(settings);
    simulation.Emitter = Affine::From({0, 0}, 0, Vec2(0.0625f));
    simulation.Start(1);
    simulation.Update(0.01f);
    simulation.Emitter.Origin = {12.5f, 0};
    simulation.Update(0.01f);
    ASSERT_EQ(simulation.Particles().size(), 4);
    // Half of the 12.5 travelled: particles born in one step are not all put where the emitter
    // ends up.
    EXPECT_FLOAT_EQ(simulation.Particles()[1].Position.x, 6.25f);
}

// Each particle is a piece of the list of its own, under the same key while it lives, so that a window follows it
// alone: one that only drifts waits while others are born and die.
TEST(ParticleSimulation, EachParticleIsAPieceOfItsOwn) {
    // A lifetime of 0.3 lets some particles of the first 0.2 seconds survive the next 0.2 and
    // others die, while new ones are born.
    ParticleSettings settings{.Looping = true, .Rate = 20, .Lifetime = 0.3f, .AlphaOverLife = Curve::Constant(1)};
    ParticleSimulation simulation(settings);
    simulation.Start(1);
    const auto keys = [&] {
        // Static, so that its address, the owner of the piece around the particles, is the same in
        // both calls.
        static const int renderer = 0;
        DrawList list;
        list.BeginPiece(&renderer);
        simulation.Draw(list, {}, Color::White, {});
        list.EndPiece();
        std::map<std::uint32_t, const void*> bySerial;
        const std::vector<DrawPiece>& pieces = list.Data().Pieces;
        EXPECT_EQ(pieces.size(), simulation.Particles().size());
        for (size_t index = 0; index < pieces.size(); ++index) {
            // The lowest bit is set in a particle's key. The address of an aligned object such as
            // the renderer above is even, so the two can't be equal.
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pieces[index].Owner) & 1, 1);
            bySerial[simulation.Particles()[index].Serial] = pieces[index].Owner;
        }
        return bySerial;
    };
    simulation.Update(0.2f);
    const std::map<std::uint32_t, const void*> before = keys();
    simulation.Update(0.2f);
    const std::map<std::uint32_t, const void*> after = keys();
    ASSERT_GE(before.size(), 3);
    std::set<const void*> distinct;
    int living = 0;
    for (const auto& [serial, key] : after) {
        distinct.insert(key);
        if (const auto was = before.find(serial); was != before.end()) {
            EXPECT_EQ(was->second, key);
            ++living;
        }
    }
    EXPECT_EQ(distinct.size(), after.size());
    EXPECT_GT(living, 0);
    // Some particles must be new since the first look, or the keys would not have been tested
    // against births.
    EXPECT_LT(living, std::ssize(after));
}

}
}
