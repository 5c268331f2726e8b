/*
 * Turns the scene hierarchy under a component into a GameState: a recursive walk gathers the
 * systems, and the state built from them is cached.
 */
#include "framework/GameStateComponent.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/loop/Engine.h"

namespace Ostrel {

std::shared_ptr<GameState> GameStateComponent::CreateState()
{
    std::vector<StateSystem> systems;
    GetSystemsRecursively(systems, sceneObject());
    Platform::Engine* engine = scene().engine();
    // With no engine the queue is null, and the state then fills its frame lists at once.
    state = std::make_shared<GameState>(id, std::move(systems), engine ? &engine->deferred() : nullptr);
    return state;
}

std::shared_ptr<GameState> GameStateComponent::GetState()
{
    if (!state) CreateState();
    return state;
}

void GameStateComponent::GetSystemsRecursively(std::vector<StateSystem>& list, Platform::SceneObject& target)
{
    for (const auto& component : target.components()) {
        if (auto* system = dynamic_cast<IGameSystem*>(component.get())) {
            list.push_back(StateSystem{system, component->GetHandle()});
            // One system per object: a second one beside it is not collected.
            break;
        }
    }
    for (const auto& child : target.children()) GetSystemsRecursively(list, *child);
}

} // namespace Ostrel
