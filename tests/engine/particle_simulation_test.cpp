#include "engine/particles/particle_simulation.h"

#include <gtest/gtest.h>

namespace Pelagrin {
namespace {

TEST(ParticleSimulation, EmitsTheSameWhateverTheFrameRate) {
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
    EXPECT_FLOAT_EQ(simulation.Particles()[1].Position.x, 6.25f);
}

}
}
