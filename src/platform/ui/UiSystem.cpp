/*
 * Lays the live canvases out into a flat list of nodes, each holding an object's rectangle and its
 * map to pixels, with parents ahead of their children. Drawing walks that list forwards and hit
 * testing walks it backwards, so what is painted last is hit first. The node list is rebuilt for
 * each call that needs it; registered canvases and focus groups, the button held by each pointer,
 * the font and the built-in sprites are what persists. PointerDown records a button under the
 * pointer's id, and PointerUp or CancelPointer ends that press. Canvases and groups are kept as
 * raw pointers, so they must be removed before they die.
 */
#include "platform/ui/UiSystem.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/FocusGroup.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/UiGraphic.h"
#include "platform/ui/UiMeshBuilder.h"
#include "platform/ui/UiRect.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace Ostrel::Platform {

namespace {

// Uses the same division and the same guard on w as UiMeshBuilder::ToScreen, so hit tests and
// placements agree with the drawn vertices.
glm::vec2 Project(const glm::mat4& m, glm::vec2 p)
{
    const glm::vec4 h = m * glm::vec4(p, 0.0f, 1.0f);
    const float w = std::abs(h.w) > 1e-6f ? h.w : 1e-6f;
    return {h.x / w, h.y / w};
}

float Cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

// Point in a convex quad given in either winding.
bool InsideQuad(const glm::vec2 (&q)[4], glm::vec2 p)
{
    // Each cross product tells on which side of an edge the point lies; inside, the signs agree.
    // In a unit square, (2, 0.5) gives +0.5 for the bottom edge and -1 for the right one, so it is
    // outside. A zero sets neither flag, so points on the border count as inside.
    bool positive = false, negative = false;
    for (int i = 0; i < 4; ++i) {
        const float c = Cross(q[(i + 1) % 4] - q[i], p - q[i]);
        positive |= c > 0.0f;
        negative |= c < 0.0f;
    }
    return !(positive && negative);
}

// Clip space to screen pixels of the camera's viewport (top-left origin, y down), before the
// divide by w: px * w = sx/2 * x + (offset.x + sx/2) * w, and likewise for y, flipped.
glm::mat4 ViewportMatrix(const Camera& camera)
{
    // With no offset and a 1920x1080 viewport, normalised (-1, 1) lands on pixel (0, 0) and (1,
    // -1) on (1920, 1080).
    const glm::vec2 offset(camera.pixelOffset());
    const glm::vec2 size(static_cast<float>(camera.pixelWidth()), static_cast<float>(camera.pixelHeight()));
    glm::mat4 m(1.0f);
    m[0][0] = size.x * 0.5f;
    m[1][1] = -size.y * 0.5f;
    m[3][0] = offset.x + size.x * 0.5f;
    m[3][1] = offset.y + size.y * 0.5f;
    return m;
}

} // namespace

// Expects a local point, so a pixel has to go through ToLocal first. All four edges count as
// inside.
bool UiSystem::Placement::Contains(glm::vec2 local) const
{
    return local.x >= rectMin.x && local.x <= rectMax.x && local.y >= rectMin.y && local.y <= rectMax.y;
}

UiSystem::UiSystem(Scene& scene) : SceneModule(scene) {}
UiSystem::~UiSystem() = default;

std::uint64_t UiSystem::AddCanvas(Canvas& canvas)
{
    // Adding a canvas again does not list it twice, but it still draws a new serial. The counter
    // is shared with AddFocusGroup, so serials are unique across both but not consecutive within
    // either.
    if (std::find(canvases.begin(), canvases.end(), &canvas) == canvases.end()) canvases.push_back(&canvas);
    return nextSerial++;
}

void UiSystem::RemoveCanvas(Canvas& canvas) { std::erase(canvases, &canvas); }

glm::ivec2 UiSystem::ScreenSize() const
{
    const Screen& screen = Screen::Of(scene());
    return {screen.width(), screen.height()};
}

Font* UiSystem::font()
{
    // The flag keeps a font that failed to load from being tried, and logged, again on later
    // calls.
    if (!uiFont && !fontFailed) {
        try {
            uiFont = Font::Load(OSTREL_FONT_FILE);
        } catch (const std::exception& error) {
            fontFailed = true;
            Log::Error(std::string("UI text will not be drawn: ") + error.what());
        }
    }
    return uiFont.get();
}

Sprite* UiSystem::BuiltInSprite(std::string_view name)
{
    if (!builtIns) builtIns = SpriteAtlas::BuiltIn();
    return builtIns->Find(name);
}

std::vector<Canvas*> UiSystem::CanvasesInDrawOrder(const Camera* camera, bool screenOnly) const
{
    std::vector<std::pair<float, Canvas*>> world;
    std::vector<Canvas*> screen;
    for (Canvas* canvas : canvases) {
        if (canvas->renderMode == CanvasRenderMode::ScreenSpace) {
            screen.push_back(canvas);
        } else if (!screenOnly && camera) {
            // Straight-line distance between the two positions, not depth along the view
            // direction. Without a camera there is nothing to measure from, so world canvases are
            // left out.
            const float distance = glm::length(canvas->transform().position() - camera->transform().position());
            world.emplace_back(distance, canvas);
        }
    }
    // Farthest first, so nearer canvases paint over farther ones; at equal distance the stable
    // sort keeps the order of registration.
    std::stable_sort(world.begin(), world.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::stable_sort(screen.begin(), screen.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
        return a->enableSerial() < b->enableSerial();
    });
    std::vector<Canvas*> ordered;
    for (const auto& entry : world) ordered.push_back(entry.second);
    ordered.insert(ordered.end(), screen.begin(), screen.end());
    return ordered;
}

void UiSystem::Layout(glm::ivec2 screenSize, const Camera* camera, bool screenOnly, std::vector<Node>& nodes) const
{
    for (Canvas* canvas : CanvasesInDrawOrder(camera, screenOnly)) LayoutCanvas(*canvas, screenSize, camera, nodes);
}

void UiSystem::LayoutCanvas(Canvas& canvas, glm::ivec2 screenSize, const Camera* camera, std::vector<Node>& nodes) const
{
    Node root;
    root.object = &canvas.sceneObject();
    if (canvas.renderMode == CanvasRenderMode::ScreenSpace) {
        // The clamps to 1 here and on the width keep the scale above zero when the screen reports
        // no size.
        const float height = static_cast<float>(std::max(screenSize.y, 1));
        const float reference = canvas.referenceHeight > 0.0f ? canvas.referenceHeight : height;
        // A 960x540 screen with a reference height of 1080 gives a scale of 0.5 and a root
        // rectangle of 1920x1080 units. A reference height of 0 or less makes one unit one pixel.
        const float scale = height / reference;
        // Canvas units (y up, origin bottom-left) to pixels (y down, origin top-left).
        root.localToScreen = glm::mat4(1.0f);
        root.localToScreen[0][0] = scale;
        root.localToScreen[1][1] = -scale;
        root.localToScreen[3][1] = height;
        root.rectMin = {0.0f, 0.0f};
        root.rectMax = {static_cast<float>(std::max(screenSize.x, 1)) / scale, reference};
        root.screenSpace = true;
    } else {
        if (!camera || !camera->SeesLayer(root.object->layer())) return;
        const Transform& t = canvas.transform();
        const glm::vec3 toCanvas = t.position() - camera->transform().position();
        // Depth is taken along the view direction, at the canvas's own position. Canvases that
        // pass have a depth above nearClip, which the perspective height below multiplies by.
        if (glm::dot(toCanvas, camera->transform().forward()) <= camera->nearClip) return; // behind the camera
        glm::mat4 localToWorld;
        glm::vec3 scale = t.lossyScale();
        if (canvas.constantScreenSize) {
            // World metres per screen pixel at the canvas's depth, times pixels per canvas unit. The
            // unit follows the screen's short side, so a label keeps its pixel size when the phone
            // turns and never outgrows an upright screen's width.
            const float depth = glm::dot(toCanvas, camera->transform().forward());
            const float pixelsHigh = static_cast<float>(std::max(screenSize.y, 1));
            const float shortSide = static_cast<float>(std::max(std::min(screenSize.x, screenSize.y), 1));
            const float reference = canvas.referenceHeight > 0.0f ? canvas.referenceHeight : 1080.0f;
            // Height of the visible slice of the world at the canvas's depth. A 60 degree field of
            // view at depth 10 shows 2 * 10 * tan(30°), about 11.55 units; an orthographic view
            // shows the same height at any depth.
            const float viewHeight = camera->orthographic
                                         ? 2.0f * camera->orthographicSize
                                         : 2.0f * depth * std::tan(glm::radians(camera->fieldOfView) * 0.5f);
            // A canvas shrunk or hidden by its scale (a pop-in tween) keeps that, relative to 1.
            const float tween = std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)}) /
                                std::max(canvas.fullScale, 1e-6f);
            // Uniform on all axes: the largest axis of the canvas's scale sets the tween factor.
            // With 11.55 units in view, a reference of 1080 and a tween of 1, a 1920x1080 screen
            // gives about 0.0107 and a 1080x1920 one about 0.0060; in both cases one canvas unit
            // covers one pixel.
            scale = glm::vec3(viewHeight * shortSide / (pixelsHigh * reference) * tween);
        }
        if (canvas.faceCamera) {
            // Applied right to left: scale, then the camera's rotation in place of the canvas's
            // own, then the move to its position. This keeps the canvas parallel to the view
            // plane.
            localToWorld = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(camera->transform().rotation()) *
                           glm::scale(glm::mat4(1.0f), scale);
        } else {
            localToWorld = t.localToWorldMatrix();
        }
        // Local to world, to clip space, to pixels. The result is left undivided by w, so children
        // can multiply their own matrices onto it and still get correct perspective.
        root.localToScreen = ViewportMatrix(*camera) * camera->viewProjectionMatrix() * localToWorld;
        // The pivot sits at the local origin: pivot (0.5, 0) and size (200, 100) give (-100, 0) to
        // (100, 100). Without a UiRect the root rectangle stays empty at the origin, and anchors
        // of its children then span nothing.
        if (const UiRect* rect = root.object->GetComponent<UiRect>()) {
            root.rectMin = -rect->pivot * rect->size;
            root.rectMax = (glm::vec2(1.0f) - rect->pivot) * rect->size;
        }
        root.screenSpace = false;
    }
    // The root goes in ahead of its children, so its graphics are painted beneath theirs.
    nodes.push_back(root);
    LayoutChildren(root, nodes);
}

void UiSystem::LayoutChildren(const Node& parentNode, std::vector<Node>& nodes) const
{
    // A copy: parentNode may live in `nodes`, which the pushes below reallocate.
    const Node parent = parentNode;
    for (const auto& child : parent.object->children()) {
        // Skipping a child skips its whole subtree, since the recursion below is the only way to
        // its descendants. The same holds for a nested canvas.
        if (!child->activeSelf() || child->IsDestroyRequested()) continue;
        if (child->GetComponent<Canvas>()) continue; // a nested canvas draws (or hides) on its own
        const UiRect* rect = child->GetComponent<UiRect>();
        const glm::vec2 anchorSpan = rect ? rect->anchorMax - rect->anchorMin : glm::vec2(1.0f);
        const glm::vec2 pivot = rect ? rect->pivot : glm::vec2(0.5f);
        const glm::vec2 sizeDelta = rect ? rect->size : glm::vec2(0.0f);

        const glm::vec2 reference = UiAnchorReference(rect, parent.rectMin, parent.rectMax);
        // In a 1920x1080 parent, anchors (0, 0)-(1, 0), size (0, 100) and pivot (0.5, 0) give a
        // 1920x100 bar whose reference point is the middle of the parent's bottom edge.
        const glm::vec2 size = (parent.rectMax - parent.rectMin) * anchorSpan + sizeDelta;
        const Transform& t = child->transform();
        const glm::vec3 offset = t.localPosition();
        // Scale and rotation act first, while the pivot is still at the origin, so they leave it
        // in place; the translation then carries it to the reference point plus the local
        // position.
        const glm::mat4 local = glm::translate(glm::mat4(1.0f), glm::vec3(reference + glm::vec2(offset), offset.z)) *
                                glm::mat4_cast(t.localRotation()) * glm::scale(glm::mat4(1.0f), t.localScale());
        Node node;
        node.object = child.get();
        node.localToScreen = parent.localToScreen * local;
        node.rectMin = -pivot * size;
        node.rectMax = (glm::vec2(1.0f) - pivot) * size;
        node.screenSpace = parent.screenSpace;
        nodes.push_back(node);
        // Depth first: a child's whole subtree is listed before its next sibling, so later
        // siblings paint over earlier ones and everything inside them.
        LayoutChildren(nodes.back(), nodes);
    }
}

void UiSystem::BuildDrawList(UiDrawList& list, glm::ivec2 screenSize, const Camera* camera)
{
    std::vector<Node> nodes;
    Layout(screenSize, camera, false, nodes);
    // Has to run before Emit, which reads uiFont directly and does not load it.
    Font* textFont = font();
    // A glyph that does not fit wipes the font atlas; what was laid out before it points at stale
    // places, so build again once with the fresh atlas.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::uint64_t generation = textFont ? textFont->atlasGeneration() : 0;
        // Also drops the triangles of a first pass that has to be repeated. The nodes are reused,
        // as they do not depend on the atlas.
        list.Clear();
        Emit(list, nodes, camera);
        if (!textFont || textFont->atlasGeneration() == generation) break;
    }
}

void UiSystem::Emit(UiDrawList& list, const std::vector<Node>& nodes, const Camera* camera)
{
    // Tints are gathered in a pass of their own because a button's target graphic may belong to a
    // node listed before the button. If several buttons share a target, the last one in draw order
    // decides.
    std::unordered_map<const UiGraphic*, Color> tints;
    for (const Node& node : nodes)
        for (Button* button : node.object->GetComponents<Button>())
            if (button->isActiveAndEnabled())
                if (UiGraphic* target = button->ResolveTargetGraphic()) tints[target] = button->CurrentTint();

    UiMeshBuilder builder(list, uiFont.get());
    for (const Node& node : nodes) {
        for (UiGraphic* graphic : node.object->GetComponents<UiGraphic>()) {
            if (!graphic->isActiveAndEnabled()) continue;
            auto tint = tints.find(graphic);
            builder.SetTransform(node.localToScreen);
            graphic->Populate(builder, node.rectMin, node.rectMax, tint == tints.end() ? Color{} : tint->second);
        }
        // The frame follows the node's own graphics, so nodes later in the list can still paint
        // over it.
        for (Button* button : node.object->GetComponents<Button>())
            if (button->isActiveAndEnabled() && button->isFocused()) EmitFocusFrame(builder, node, button->focusedColor);
    }
    // A menu over the world owns the focus: the world button's frame shows only without one.
    if (camera && !ActiveFocusGroup()) EmitWorldFocusFrame(builder, *camera);
}

void UiSystem::SetWorldFocus(SceneObject* object) { worldFocusObject = object; }

void UiSystem::EmitWorldFocusFrame(UiMeshBuilder& builder, const Camera& camera)
{
    SceneObject* object = worldFocusObject.Get();
    if (!object || !object->activeInHierarchy()) return;
    // The screen rectangle around the corners of every drawn mesh's bounds.
    glm::vec2 lo(std::numeric_limits<float>::max());
    // lowest() is the most negative float, whereas min() would be the smallest positive one and
    // would spoil the maximum for negative coordinates.
    glm::vec2 hi(std::numeric_limits<float>::lowest());
    bool any = false;
    for (MeshRenderer* renderer : object->GetComponentsInChildren<MeshRenderer>()) {
        if (!renderer->isActiveAndEnabled()) continue;
        const Mesh* mesh = renderer->ResolvedMesh();
        if (!mesh) continue;
        const glm::mat4& toWorld = renderer->transform().localToWorldMatrix();
        const glm::vec3 a = mesh->boundsMin();
        const glm::vec3 b = mesh->boundsMax();
        for (int corner = 0; corner < 8; ++corner) {
            // The three bits of the index choose low or high per axis, which visits all eight
            // corners of the box: 5 is binary 101, so x and z come from b and y from a.
            const glm::vec3 local((corner & 1) ? b.x : a.x, (corner & 2) ? b.y : a.y, (corner & 4) ? b.z : a.z);
            const glm::vec3 screen = camera.WorldToScreenPoint(glm::vec3(toWorld * glm::vec4(local, 1.0f)));
            if (screen.z <= camera.nearClip) return; // reaching behind the camera: no honest rectangle
            lo = glm::min(lo, glm::vec2(screen));
            hi = glm::max(hi, glm::vec2(screen));
            any = true;
        }
    }
    // With no corner projected, lo and hi still hold their extreme starting values and form no
    // rectangle.
    if (!any) return;
    Node node;
    node.object = object;
    node.rectMin = lo;
    node.rectMax = hi;
    // The rectangle is already in pixels, so it is drawn through an identity matrix, and the
    // frame's gap and width count as pixels here instead of canvas units.
    node.localToScreen = glm::mat4(1.0f);
    EmitFocusFrame(builder, node, worldFocusColor);
}

void UiSystem::EmitFocusFrame(UiMeshBuilder& builder, const Node& node, const Color& color)
{
    // A frame just outside the button, so the focus reads on any background and any tint.
    constexpr float width = 5.0f;
    constexpr float gap = 4.0f;
    const glm::vec2 lo = node.rectMin - glm::vec2(gap);
    const glm::vec2 hi = node.rectMax + glm::vec2(gap);
    const auto bar = [&](glm::vec2 a, glm::vec2 b) {
        const UiMeshBuilder::Point quad[4] = {{a, {0, 0}}, {{b.x, a.y}, {1, 0}}, {b, {1, 1}}, {{a.x, b.y}, {0, 1}}};
        builder.AddQuad(quad, color, nullptr);
    };
    builder.SetTransform(node.localToScreen);
    // The first two bars run the full width and own the corners; the side bars fit between them,
    // so nothing overlaps and a translucent colour is not blended twice. A rectangle from (0, 0)
    // to (100, 40) gets a first bar from (-9, -9) to (109, -4).
    bar({lo.x - width, lo.y - width}, {hi.x + width, lo.y});
    bar({lo.x - width, hi.y}, {hi.x + width, hi.y + width});
    bar({lo.x - width, lo.y}, {lo.x, hi.y});
    bar({hi.x, lo.y}, {hi.x + width, hi.y});
}

std::uint64_t UiSystem::AddFocusGroup(FocusGroup& group)
{
    if (std::find(focusGroups.begin(), focusGroups.end(), &group) == focusGroups.end()) focusGroups.push_back(&group);
    return nextSerial++;
}

FocusGroup* UiSystem::ActiveFocusGroup() const
{
    // The highest serial among the enabled groups wins. Once that group is disabled or removed the
    // next newest takes over, and null means no group is active.
    FocusGroup* newest = nullptr;
    for (FocusGroup* group : focusGroups)
        if (group->isActiveAndEnabled() && (!newest || group->enableSerial() > newest->enableSerial())) newest = group;
    return newest;
}

UiGraphic* UiSystem::RaycastGraphic(glm::vec2 pixel)
{
    std::vector<Node> nodes;
    // With no camera and screenOnly set, only screen-space canvases are laid out, so world-space
    // widgets cannot be hit here.
    Layout(ScreenSize(), nullptr, true, nodes);
    for (auto node = nodes.rbegin(); node != nodes.rend(); ++node) {
        auto graphics = node->object->GetComponents<UiGraphic>();
        for (auto graphic = graphics.rbegin(); graphic != graphics.rend(); ++graphic) {
            // A graphic that is off or is no raycast target lets the search go on to whatever lies
            // beneath it.
            if (!(*graphic)->isActiveAndEnabled() || !(*graphic)->raycastTarget) continue;
            // The corners are projected in order around the outline, as InsideQuad needs, so
            // rotated and scaled widgets are tested in the shape they are drawn in.
            const glm::vec2 quad[4] = {Project(node->localToScreen, node->rectMin),
                                       Project(node->localToScreen, {node->rectMax.x, node->rectMin.y}),
                                       Project(node->localToScreen, node->rectMax),
                                       Project(node->localToScreen, {node->rectMin.x, node->rectMax.y})};
            if (InsideQuad(quad, pixel)) return *graphic;
        }
    }
    return nullptr;
}

namespace {

// Climbs from the graphic's own object, so an image or label nested in a button leads to that
// button. The climb ends at the nearest canvas, after that object's own buttons were tried, so a
// graphic cannot reach a button outside its canvas. Whether the button is interactable is left to
// the caller.
Button* ButtonAbove(const UiGraphic& graphic)
{
    for (const SceneObject* o = &graphic.sceneObject(); o; o = o->parent()) {
        for (Button* button : o->GetComponents<Button>())
            if (button->isActiveAndEnabled()) return button;
        if (o->GetComponent<Canvas>()) break;
    }
    return nullptr;
}

} // namespace

bool UiSystem::PointerDown(PointerId id, glm::vec2 pixel)
{
    UiGraphic* hit = RaycastGraphic(pixel);
    if (!hit) return false;
    // A button that is not interactable is not pressed, yet the function still answers true, so
    // the press does not fall through to the world.
    if (Button* button = ButtonAbove(*hit); button && button->interactable) {
        button->Press();
        pressedButtons[id] = Ref<Button>(button);
    }
    return true;
}

void UiSystem::PointerUp(PointerId id, glm::vec2 pixel)
{
    auto found = pressedButtons.find(id);
    if (found == pressedButtons.end()) return;
    Button* button = found->second.Get();
    // Erased ahead of the null check, so the press is over even when the button no longer exists.
    pressedButtons.erase(found);
    if (!button) return;
    UiGraphic* hit = RaycastGraphic(pixel);
    // The argument is true only if the topmost target under the release point leads to the same
    // button. Sliding from its icon to its label still counts; sliding off it, or something else
    // now covering it, does not.
    button->Release(hit && ButtonAbove(*hit) == button);
}

void UiSystem::CancelPointer(PointerId id)
{
    auto found = pressedButtons.find(id);
    if (found == pressedButtons.end()) return;
    // Passes the same false as a release away from the button.
    if (Button* button = found->second.Get()) button->Release(false);
    pressedButtons.erase(found);
}

Button* UiSystem::FindButton(std::string_view objectName) const
{
    for (Canvas* canvas : CanvasesInDrawOrder(nullptr, true)) {
        for (Button* button : canvas->sceneObject().GetComponentsInChildren<Button>())
            if (button->isActiveAndEnabled() && button->sceneObject().name() == objectName) return button;
    }
    // World canvases are searched after all screen-space ones, in order of registration, as there
    // is no camera here to sort them by.
    for (Canvas* canvas : canvases) {
        if (canvas->renderMode != CanvasRenderMode::WorldSpace) continue;
        for (Button* button : canvas->sceneObject().GetComponentsInChildren<Button>())
            if (button->isActiveAndEnabled() && button->sceneObject().name() == objectName) return button;
    }
    return nullptr;
}

std::optional<UiSystem::Placement> UiSystem::FindPlacement(const SceneObject& object)
{
    std::vector<Node> nodes;
    Layout(ScreenSize(), nullptr, true, nodes);
    // An inactive object, or one under a world-space canvas, has no node in this layout and so
    // ends in nullopt.
    for (const Node& node : nodes) {
        if (node.object != &object) continue;
        Placement placement;
        placement.rectMin = node.rectMin;
        placement.rectMax = node.rectMax;
        placement.screenOrigin = Project(node.localToScreen, {0.0f, 0.0f});
        // The columns are the pixel steps for one local unit along x and along y. At a scale of
        // 0.5 without rotation they are (0.5, 0) and (0, -0.5). Two steps are enough because
        // screen-space matrices are affine, so a unit has the same step everywhere in the widget.
        placement.localToScreen = glm::mat2(Project(node.localToScreen, {1.0f, 0.0f}) - placement.screenOrigin,
                                            Project(node.localToScreen, {0.0f, 1.0f}) - placement.screenOrigin);
        return placement;
    }
    return std::nullopt;
}

} // namespace Ostrel::Platform
