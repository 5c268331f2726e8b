#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/loop/Engine.h"
#include "platform/tween/TweenManager.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace Ostrel::Platform::Bench {
namespace {

struct TweenScene {
    Engine engine;
    TweenManager* tweens = nullptr;
    std::vector<Transform*> nodes;

    explicit TweenScene(int count)
    {
        engine.SetScene(std::make_unique<Scene>());
        tweens = &engine.scene().Module<TweenManager>();
        for (int i = 0; i < count; ++i) {
            Transform& t = engine.scene().CreateObject("Node " + std::to_string(i)).transform();
            t.SetPosition({static_cast<float>(i), 0, 0});
            nodes.push_back(&t);
        }
        engine.RunFrame(1.0f / 60.0f); // sets the frame time the tween pass reads
    }
};

// One frame of the tween pass over `count` running world-position moves.
void BM_TweenUpdate(benchmark::State& state)
{
    TweenScene s(static_cast<int>(state.range(0)));
    for (Transform* t : s.nodes) s.tweens->Move(*t, t->position() + glm::vec3(0, 5, 0), 2.0f).SetLoops(-1, LoopType::Yoyo);
    for (auto _ : state) s.tweens->OnStage(FrameStage::Tweens);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TweenUpdate)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The game's usual feedback: kill what runs on an object, then start a two-step pulse sequence.
void BM_TweenPulseChurn(benchmark::State& state)
{
    TweenScene s(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (Transform* t : s.nodes) {
            s.tweens->KillTweensOf(*t);
            s.tweens->CreateSequence().Append(s.tweens->Scale(*t, 1.3f, 0.1f)).Append(s.tweens->Scale(*t, 1.0f, 0.1f));
        }
        s.tweens->OnStage(FrameStage::Tweens);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TweenPulseChurn)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace Ostrel::Platform::Bench
