#pragma once

#include "platform/core/Color.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SceneModule.h"
#include "platform/render/UiDrawList.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace Ostrel::Platform {

class Button;
class Camera;
class Canvas;
class FocusGroup;
class Font;
class Joystick;
class SceneObject;
class Sprite;
class SpriteAtlas;
class UiGraphic;
class UiMeshBuilder;

// Identifies one pointer: the mouse, a finger, or a scripted touch.
using PointerId = std::int64_t;

// The scene's UI: lays out the live canvases, turns them into a UiDrawList for the renderer, and
// answers pointer presses on screen-space widgets. Layout is recomputed from the transforms every
// time it is needed, so widgets moved or tweened by game code need no notification.
class UiSystem : public SceneModule {
public:
    explicit UiSystem(Scene& scene);
    ~UiSystem() override;

    // Everything the UI draws this frame: world-space canvases (seen by `camera`, farthest first;
    // none without a camera), then screen-space canvases by sortOrder. Clears the list first.
    void BuildDrawList(UiDrawList& list, glm::ivec2 screenSize, const Camera* camera);

    // Pointers, in screen pixels (top-left origin) of the scene's Screen. PointerDown answers true
    // when a screen-space raycast target lies under the pixel: the press belongs to the UI (and
    // presses the button it hits, if any). The release goes to the button that took the press.
    bool PointerDown(PointerId id, glm::vec2 pixel);
    void PointerUp(PointerId id, glm::vec2 pixel);
    // Drops a press without clicking (the window lost focus).
    void CancelPointer(PointerId id);

    // The topmost live raycast-target graphic of a screen-space canvas under the pixel.
    UiGraphic* RaycastGraphic(glm::vec2 pixel);
    // The first live Button on a live canvas whose object has this name, in draw order.
    Button* FindButton(std::string_view objectName) const;

    // Where a screen-space UI object is drawn: its rectangle in its own local space (canvas units,
    // y up, pivot at the origin) and the map from that space to screen pixels.
    struct Placement {
        glm::vec2 rectMin{0.0f};
        glm::vec2 rectMax{0.0f};
        glm::vec2 screenOrigin{0.0f}; // pixel of local (0, 0)
        glm::mat2 localToScreen{1.0f};

        glm::vec2 ToScreen(glm::vec2 local) const { return screenOrigin + localToScreen * local; }
        glm::vec2 ToLocal(glm::vec2 pixel) const { return glm::inverse(localToScreen) * (pixel - screenOrigin); }
        bool Contains(glm::vec2 local) const;
    };
    // nullopt when the object is not drawn by a live screen-space canvas.
    std::optional<Placement> FindPlacement(const SceneObject& object);

    // The UI font, loaded on first use; null (logged once) when the font file cannot be used.
    Font* font();
    // "white", "circle" or "ring"; null for other names.
    Sprite* BuiltInSprite(std::string_view name);

    // Joysticks of the scene, from wake-up to destruction (live or not), for the input layer.
    void AddJoystick(Joystick& joystick) { joystickList.push_back(&joystick); }
    void RemoveJoystick(Joystick& joystick) { std::erase(joystickList, &joystick); }
    const std::vector<Joystick*>& joysticks() const { return joystickList; }

    // Focus groups announce themselves while live; the newest takes the keyboard and gamepad.
    std::uint64_t AddFocusGroup(FocusGroup& group);
    void RemoveFocusGroup(FocusGroup& group) { std::erase(focusGroups, &group); }
    FocusGroup* ActiveFocusGroup() const;

    // The 3D object the keyboard and gamepad focus (a world button, see InputModule): framed on
    // screen around its meshes as a focused menu button is; null for none.
    void SetWorldFocus(SceneObject* object);
    SceneObject* worldFocus() const { return worldFocusObject.Get(); }
    Color worldFocusColor{1.0f, 0.84f, 0.36f, 1.0f};

    // Canvases announce themselves while live; the returned serial orders equal sortOrders.
    std::uint64_t AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);

private:
    struct Node {
        SceneObject* object = nullptr;
        glm::mat4 localToScreen{1.0f}; // homogeneous: divide x, y by w
        glm::vec2 rectMin{0.0f};
        glm::vec2 rectMax{0.0f};
        bool screenSpace = true;
    };

    std::vector<Canvas*> CanvasesInDrawOrder(const Camera* camera, bool screenOnly) const;
    void Layout(glm::ivec2 screenSize, const Camera* camera, bool screenOnly, std::vector<Node>& nodes) const;
    void LayoutCanvas(Canvas& canvas, glm::ivec2 screenSize, const Camera* camera, std::vector<Node>& nodes) const;
    void LayoutChildren(const Node& parent, std::vector<Node>& nodes) const;
    void Emit(UiDrawList& list, const std::vector<Node>& nodes, const Camera* camera);
    void EmitWorldFocusFrame(UiMeshBuilder& builder, const Camera& camera);
    static void EmitFocusFrame(UiMeshBuilder& builder, const Node& node, const Color& color);
    glm::ivec2 ScreenSize() const;

    std::vector<Canvas*> canvases;
    std::vector<Joystick*> joystickList;
    std::vector<FocusGroup*> focusGroups;
    Ref<SceneObject> worldFocusObject;
    std::uint64_t nextSerial = 1;
    std::map<PointerId, Ref<Button>> pressedButtons;
    std::unique_ptr<Font> uiFont;
    bool fontFailed = false;
    std::unique_ptr<SpriteAtlas> builtIns;
};

} // namespace Ostrel::Platform
