/*
 * Lets input tests drive a scene with SDL events and count what reaches its buttons.
 * InputTestScene puts a joystick on the canvas and gives the input module a sphere raycaster; its
 * helpers fill an event and pass it straight to the module. A world button needs both its
 * component, which registers itself while enabled, and a sphere in the raycaster that picking can
 * hit.
 */
#pragma once

#include "platform/input/GamepadStick.h"
#include "platform/input/InputModule.h"
#include "platform/input/PickRaycaster.h"
#include "platform/input/WorldButtonHandler.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/UiTestScene.h"

#include <SDL2/SDL.h>

#include <string>
#include <vector>

namespace Ostrel::Platform::Testing {

// A world-space button that counts what reaches it.
class CountingWorldButton : public Component, public WorldButtonHandler {
    OSTREL_TYPE(CountingWorldButton)
public:
    template <class V>
    void Fields(V&)
    {}
    // Tests change this and variant to tell buttons apart. WorldButtonTypeName returns a view into
    // this string, so assigning to it can invalidate a view taken earlier.
    std::string typeName = "convertWoodToGold";
    int variant = 0;
    int presses = 0;
    int releases = 0;
    // Announced to the input layer while live, as the game's world buttons are.
    void OnEnable() override { scene().Module<InputModule>().AddWorldButton(*this); }
    void OnDisable() override { scene().Module<InputModule>().RemoveWorldButton(*this); }
    void OnPress() override { ++presses; }
    void OnRelease() override { ++releases; }
    std::string_view WorldButtonTypeName() const override { return typeName; }
    int WorldButtonVariant() const override { return variant; }
};

// Ray against spheres around registered objects: enough physics for picking.
class SphereRaycaster : public PickRaycaster {
public:
    struct Sphere {
        // Not owned; it must stay alive while listed, since Raycast reads its layer and position
        // on each call.
        SceneObject* object;
        float radius;
    };
    std::vector<Sphere> spheres;

    SceneObject* Raycast(const Ray& ray, float maxDistance, std::uint32_t layerMask) override
    {
        SceneObject* best = nullptr;
        float bestDistance = maxDistance;
        for (const Sphere& s : spheres) {
            if (!((layerMask >> s.object->layer()) & 1u)) continue;
            const glm::vec3 toCentre = s.object->transform().position() - ray.origin;
            // Distance along the ray to the point nearest the centre, which holds only for a
            // direction of unit length. From the origin along +z, a centre at (0.5, 0, 10) gives
            // along 10 and miss 0.5, a hit for radius 1.
            const float along = glm::dot(toCentre, ray.direction);
            const float miss = glm::length(toCentre - ray.direction * along);
            // Centres behind the origin are skipped. The comparison is strict, so on a tie the
            // sphere listed first wins.
            if (along > 0.0f && miss <= s.radius && along < bestDistance) {
                best = s.object;
                bestDistance = along;
            }
        }
        return best;
    }
};

// UiTestScene plus input: a full-screen joystick, a sphere raycaster, and helpers that feed SDL
// events built by hand.
struct InputTestScene : UiTestScene {
    SphereRaycaster raycaster;
    Joystick* joystick = nullptr;

    InputTestScene()
    {
        SceneObject& stick = canvasObject->CreateChild("Joystick");
        joystick = &stick.AddComponent<Joystick>();
        input().SetRaycaster(&raycaster);
    }

    InputModule& input() { return scene().Module<InputModule>(); }

    // A world button 10 m in front of the camera whose sphere covers the screen centre.
    CountingWorldButton& AddWorldButton(glm::vec3 position = {0.0f, 0.0f, 10.0f})
    {
        SceneObject& object = scene().CreateObject("WorldButton");
        object.transform().SetPosition(position);
        raycaster.spheres.push_back({&object, 1.0f});
        return object.AddComponent<CountingWorldButton>();
    }

    void Send(const SDL_Event& event) { input().HandleEvent(event); }
    void Mouse(Uint32 type, int x, int y)
    {
        // Zeroed first, so fields not set here are 0. Motion and button data share a union, so the
        // type decides which member may be filled.
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        Send(e);
    }
    void Finger(Uint32 type, SDL_FingerID finger, float x, float y)
    {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        Send(e);
    }
    void Key(Uint32 type, SDL_Scancode scancode)
    {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = scancode;
        // Yields the SDLK_ value of keys without a character, such as F5; a letter's SDLK_ value
        // is its character code instead.
        e.key.keysym.sym = static_cast<SDL_Keycode>(SDL_SCANCODE_TO_KEYCODE(scancode));
        Send(e);
    }
    void Axis(SDL_GameControllerAxis axis, int value)
    {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        // The same controller id for each event, so they all count as one device.
        e.caxis.which = 3;
        e.caxis.axis = static_cast<Uint8>(axis);
        e.caxis.value = static_cast<Sint16>(value);
        Send(e);
    }
};

} // namespace Ostrel::Platform::Testing
