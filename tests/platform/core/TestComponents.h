/*
 * Provides one component that records its lifecycle hooks and one that overrides none, so tests
 * can compare hook order and see who joins per-frame work.
 */
#pragma once

#include "platform/core/Component.h"
#include "platform/reflect/TypeInfo.h"

#include <string>
#include <vector>

namespace Ostrel::Platform::Testing {

// Writes each lifecycle hook it receives into a shared journal as "<object>.<Hook>".
class JournalComponent : public Component {
    OSTREL_TYPE(JournalComponent)

public:
    template <class V>
    void Fields(V&)
    {}

    // Not owned. It must outlive the component, because OnDestroy still writes to it; null
    // switches recording off.
    std::vector<std::string>* journal = nullptr;

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* hook)
    {
        if (journal) journal->push_back(sceneObject().name() + "." + hook);
    }
};

// Overrides no per-frame hook.
class QuietComponent : public Component {
    OSTREL_TYPE(QuietComponent)

public:
    template <class V>
    void Fields(V&)
    {}
};

} // namespace Ostrel::Platform::Testing
