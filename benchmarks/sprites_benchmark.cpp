/*
 * Times one engine update plus the building of its draw list per iteration, over a scene of 2000
 * sprites set up once beforehand.
 */
#include <benchmark/benchmark.h>

#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween.h"

namespace Pelagrin {

namespace {

/// The budget is 1 ms and 10 draw calls.
void TwoThousandSpritesAQuarterTweening(benchmark::State& state) {
    Node::Create("Camera")->AddComponent<Camera>()->OrthographicSize = 40;
    const Handle<Node> field = Node::Create("Field");
    for (int i = 0; i < 2000; ++i) {
        const Handle<Node> node = Node::Create("Sprite", field);
        // Integer division makes 50 rows of 40: sprite 0 starts at (-20, -25), sprite 1999 at (19,
        // 24).
        node->SetLocalPosition(Vec2(i % 40 - 20, i / 40 - 25));
        const Handle<SpriteRenderer> renderer = node->AddComponent<SpriteRenderer>();
        renderer->Sprite = Sprite::Get(i % 3 == 0 ? "ui/icons/coin" : fmt::format("puzzle/faces/type_{}", i % 40 + 1));
        // Orders run 0, 7, 1, 8 and so on, so neighbours in a row get different ones.
        renderer->SortingOrder = i * 7 % 13;
        if (i % 4 == 0) {
            // Endless loops keep these 500 tweens moving however many iterations the library
            // chooses.
            Tweens::LocalMove(node, Vec3(0), 1).SetLoops(-1, LoopType::Yoyo);
        }
    }

    DrawList list;
    for (auto _ : state) {
        Engine::RunFrame();
        RenderSystem::BuildFrame(list);
    }
    state.counters["draw_calls"] = list.DrawCalls();
    Engine::Shutdown();
}

BENCHMARK(TwoThousandSpritesAQuarterTweening)->Unit(benchmark::kMillisecond);

}

}
