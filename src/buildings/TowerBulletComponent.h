#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "world/TowerComponent.h"

namespace Ostrel {

// Marks a tower's shot and names the tower that fired it.
class TowerBulletComponent : public Platform::Component {
    OSTREL_TYPE(TowerBulletComponent)

public:
    template <class V>
    void Fields(V& v)
    {
        v("tower", tower);
    }

    Platform::Ref<TowerComponent> tower;
};

} // namespace Ostrel
