// The scene's broadphase against Bullet's own: the same proxies moved the same way must leave
// the same pairs, in the same order, after every step.
#include "platform/physics/detail/SceneBroadphase.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace Ostrel::Platform {
namespace {

constexpr int DynamicKind = 4;
constexpr int StaticKind = 1;

// Keeps a pair only with a dynamic object in it, as the scene's filter does.
struct DynamicPairsOnly final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override
    {
        return static_cast<const btCollisionObject*>(a->m_clientObject)->getUserIndex() == DynamicKind ||
               static_cast<const btCollisionObject*>(b->m_clientObject)->getUserIndex() == DynamicKind;
    }
};

struct Side {
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::vector<btBroadphaseProxy*> proxies; // by object
    long finds = 0;                          // overlaps the walks reported, summed over the steps
};

struct Item {
    btCollisionObject object;
    btVector3 at;
    btVector3 half;
};

std::vector<std::pair<const void*, const void*>> Pairs(btDbvtBroadphase& broadphase)
{
    std::vector<std::pair<const void*, const void*>> out;
    const btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) out.emplace_back(pairs[i].m_pProxy0->m_clientObject, pairs[i].m_pProxy1->m_clientObject);
    return out;
}

struct PackCase {
    const char* name;
    int dynamics; // bodies wandering through a pack of moving static colliders
};

class SceneBroadphasePairs : public ::testing::TestWithParam<PackCase> {};

TEST_P(SceneBroadphasePairs, StayBulletsOwnWhileAPackMovesRoundTheBodies)
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    DynamicPairsOnly filter;
    Side reference{std::make_unique<btDbvtBroadphase>(), {}};
    Side ours{std::make_unique<SceneBroadphase>(DynamicKind), {}};
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);

    const int statics = 80;
    std::vector<std::unique_ptr<Item>> items;
    for (int i = 0; i < statics + GetParam().dynamics; ++i) {
        auto item = std::make_unique<Item>();
        const bool dynamic = i >= statics;
        item->object.setUserIndex(dynamic ? DynamicKind : StaticKind);
        item->at = btVector3(unit(random) * 6.0f, 0.0f, unit(random) * 6.0f);
        item->half = dynamic ? btVector3(0.3f, 0.9f, 0.3f) : btVector3(0.7f, 1.8f, 0.7f);
        items.push_back(std::move(item));
    }
    for (Side* side : {&reference, &ours}) {
        side->broadphase->getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        for (auto& item : items) {
            side->proxies.push_back(side->broadphase->createProxy(item->at - item->half, item->at + item->half,
                                                                  BOX_SHAPE_PROXYTYPE, &item->object, 1, -1, &dispatcher));
        }
    }
    const auto move = [&](std::size_t i) {
        for (Side* side : {&reference, &ours})
            side->broadphase->setAabb(side->proxies[i], items[i]->at - items[i]->half, items[i]->at + items[i]->half,
                                      &dispatcher);
    };

    bool everKept = false;
    for (int step = 0; step < 400; ++step) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            Item& item = *items[i];
            const bool dynamic = item.object.getUserIndex() == DynamicKind;
            // The pack jostles on the spot and now and then steps off; the bodies walk through it.
            const float stride = dynamic ? 0.15f : (step % 37 == static_cast<int>(i % 37) ? 1.5f : 0.04f);
            item.at += btVector3(unit(random), 0.0f, unit(random)) * stride;
            item.at.setX(btClamped(item.at.x(), -7.0f, 7.0f));
            item.at.setZ(btClamped(item.at.z(), -7.0f, 7.0f));
            move(i);
            if (i % 5 == 0) move(i); // a query between steps syncs it again
        }
        // Now and then a body is rebuilt: out of the world and in again.
        if (GetParam().dynamics > 0 && step % 50 == 25) {
            const std::size_t i = items.size() - 1;
            for (Side* side : {&reference, &ours}) {
                side->broadphase->destroyProxy(side->proxies[i], &dispatcher);
                side->proxies[i] = side->broadphase->createProxy(items[i]->at - items[i]->half, items[i]->at + items[i]->half,
                                                                 BOX_SHAPE_PROXYTYPE, &items[i]->object, 1, -1, &dispatcher);
            }
        }
        for (Side* side : {&reference, &ours}) {
            side->finds += side->broadphase->m_newpairs;
            side->broadphase->calculateOverlappingPairs(&dispatcher);
        }
        ASSERT_EQ(Pairs(*ours.broadphase), Pairs(*reference.broadphase)) << "step " << step;
        ASSERT_EQ(ours.broadphase->m_cid, reference.broadphase->m_cid) << "step " << step;
        everKept |= !Pairs(*ours.broadphase).empty();
    }
    EXPECT_EQ(everKept, GetParam().dynamics > 0);
    // The walks that could change nothing were left out.
    EXPECT_LT(ours.finds, reference.finds / 2);
    for (Side* side : {&reference, &ours})
        for (btBroadphaseProxy* proxy : side->proxies) side->broadphase->destroyProxy(proxy, &dispatcher);
}

const PackCase packCases[] = {
    {"NoBody", 0},
    {"OneBody", 1},
    {"AFewBodies", 4},
};

INSTANTIATE_TEST_SUITE_P(Packs, SceneBroadphasePairs, ::testing::ValuesIn(packCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace Ostrel::Platform
