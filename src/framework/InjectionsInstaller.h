#pragma once

#include "framework/Installer.h"
#include "platform/core/Asset.h"
#include "platform/core/Ref.h"

#include <vector>

namespace Ostrel {

class GameSystem;

// Hands the shared objects to every registered system by field type, once, when the bootstrap
// raises its pre-start event (after every installer, so the player record is there). For each
// system field of a Ref type, each item that the field's type accepts is assigned in turn, so the
// last fitting item wins; a field that fits no item keeps its value. Only a field's declared type
// decides, never its name.
class InjectionsInstaller : public Installer {
    OSTREL_TYPE(InjectionsInstaller)

public:
    template <class V>
    void Fields(V& v)
    {
        v("additionalInjections", additionalInjections);
    }

    int Order() const override { return 100; }
    void Process() override;

    void Inject();
    static void Inject(const std::vector<GameSystem*>& systems, const std::vector<Platform::Object*>& injections);
    static void Process(const std::vector<GameSystem*>& systems, const std::vector<Platform::Object*>& injections);

    std::vector<Platform::Ref<Platform::Asset>> additionalInjections; // after the bootstrap's items
};

} // namespace Ostrel
