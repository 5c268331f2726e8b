/*
 * Measures how long a scene takes to clone a tree of linked objects at a given position. The
 * template is built once, outside the scene, and its components hold references to other objects
 * and components of the same tree. Clones gather in batches that are destroyed while the timer is
 * paused, so the scene stays small however many iterations run.
 */
#include "platform/core/Component.h"
#include "platform/core/Scene.h"
#include "platform/reflect/TypeInfo.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace Ostrel::Platform {
namespace {

// A component as game templates carry them: a few values and references up the tree.
class BenchLink : public Component {
    OSTREL_TYPE(BenchLink)

public:
    // Hands each field to the visitor under a name; a field left out here is not seen by code that
    // works through Fields.
    template <class V>
    void Fields(V& v)
    {
        v("health", health);
        v("label", label);
        v("offset", offset);
        v("parentLink", parentLink);
        v("root", root);
        v("anchor", anchor);
    }
    float health = 100.0f;
    std::string label = "part";
    glm::vec3 offset{0.0f};
    Ref<BenchLink> parentLink;
    Ref<SceneObject> root;
    Ref<Transform> anchor;
};

// 50 objects: a root with 7 branches of 7 leaves, every object linked to its parent and the root.
std::unique_ptr<SceneObject> MakeTemplate()
{
    auto root = std::make_unique<SceneObject>("Tree");
    auto& rootLink = root->AddComponent<BenchLink>();
    // The root refers to itself here, while its parentLink and anchor stay unset.
    rootLink.root = *root;
    for (int b = 0; b < 7; ++b) {
        SceneObject& branch = root->CreateChild("Branch " + std::to_string(b));
        auto& branchLink = branch.AddComponent<BenchLink>();
        branchLink.parentLink = rootLink;
        branchLink.root = *root;
        branchLink.anchor = root->transform();
        // Six leaves for each of seven branches make 1 + 7 + 42 = 50 objects.
        for (int l = 0; l < 6; ++l) {
            SceneObject& leaf = branch.CreateChild("Leaf " + std::to_string(l));
            auto& leafLink = leaf.AddComponent<BenchLink>();
            leafLink.parentLink = branchLink;
            leafLink.root = *root;
            leafLink.anchor = branch.transform();
        }
    }
    return root;
}

void BM_InstantiateTemplate(benchmark::State& state)
{
    Scene scene;
    const std::unique_ptr<SceneObject> tree = MakeTemplate();
    std::vector<SceneObject*> clones;
    constexpr int Batch = 64;
    // Reserved up front so that push_back never reallocates inside the timed part.
    clones.reserve(Batch);
    for (auto _ : state) {
        SceneObject& clone = scene.Instantiate(*tree, glm::vec3(1, 0, 2), std::nullopt);
        benchmark::DoNotOptimize(&clone);
        clones.push_back(&clone);
        if (clones.size() == Batch) {
            state.PauseTiming();
            for (SceneObject* c : clones) scene.Destroy(*c);
            // Ends the frame after the Destroy calls and before timing resumes, keeping the
            // clean-up out of the figure.
            scene.EndOfFrame(0.0f);
            clones.clear();
            state.ResumeTiming();
        }
    }
    // The 50 must match the object count of MakeTemplate, so that the rate reads as objects per
    // second.
    state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_InstantiateTemplate)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace Ostrel::Platform
