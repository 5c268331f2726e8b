#include "platform/core/Component.h"
#include "platform/loop/Engine.h"

#include <benchmark/benchmark.h>

namespace Ostrel::Platform {
namespace {

class Spinner : public Component {
    OSTREL_TYPE(Spinner)

public:
    template <class V>
    void Fields(V&)
    {}
    float angle = 0.0f;
    void Update() override { angle += Time::deltaTime(); }
};

class Idle : public Component {
    OSTREL_TYPE(Idle)

public:
    template <class V>
    void Fields(V&)
    {}
};

// A frame over N objects of which a tenth have an Update: the figure is the loop's own overhead,
// since the Update itself does next to nothing.
void BM_FrameLoop(benchmark::State& state)
{
    Engine engine;
    engine.SetScene(std::make_unique<Scene>());
    const int objects = static_cast<int>(state.range(0));
    for (int i = 0; i < objects; ++i) {
        SceneObject& o = engine.scene().CreateObject("Object");
        if (i % 10 == 0) {
            o.AddComponent<Spinner>();
        } else {
            o.AddComponent<Idle>();
        }
    }
    engine.RunFrame(1.0f / 60.0f);
    for (auto _ : state) engine.RunFrame(1.0f / 60.0f);
}
BENCHMARK(BM_FrameLoop)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace Ostrel::Platform
