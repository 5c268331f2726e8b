/*
 * Builds a message panel as a small tree of scene objects and removes it when its time is up. Both
 * public makers call Make, which creates the canvas, panel and label and puts the ScreenNotice on
 * the root; they differ in the distance from the top and in whether Update counts down.
 */
#include "framework/ScreenNotice.h"

#include "platform/core/Scene.h"
#include "platform/loop/Clock.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

namespace Ostrel {

ScreenNotice& ScreenNotice::Show(Platform::Scene& scene, std::string message, float seconds)
{
    ScreenNotice& notice = Make(scene, std::move(message), 40.0f);
    notice.remainingSeconds = seconds;
    return notice;
}

ScreenNotice& ScreenNotice::ShowUntilRemoved(Platform::Scene& scene, std::string message)
{
    // A timed notice starts 40 below the top and is 140 high, so it ends at 180; starting at 200
    // leaves a gap of 20 between the two.
    ScreenNotice& notice = Make(scene, std::move(message), 200.0f);
    notice.stays = true;
    return notice;
}

ScreenNotice& ScreenNotice::Make(Platform::Scene& scene, std::string message, float top)
{
    using namespace Platform;
    SceneObject& root = scene.CreateObject("Notice");
    auto& canvas = root.AddComponent<Canvas>();
    canvas.sortOrder = 1000;

    SceneObject& panel = root.CreateChild("Panel");
    auto& panelRect = panel.AddComponent<UiRect>();
    // The anchors span 10 to 90 percent of the width, and the zero width in size adds nothing to
    // that, so the panel follows the screen's width.
    panelRect.anchorMin = {0.1f, 1.0f};
    panelRect.anchorMax = {0.9f, 1.0f};
    panelRect.pivot = {0.5f, 1.0f};
    panelRect.size = {0.0f, 140.0f};
    panel.transform().SetLocalPosition({0.0f, -top, 0.0f});
    auto& background = panel.AddComponent<Image>();
    background.color = Color(0.05f, 0.05f, 0.08f, 0.85f);
    background.raycastTarget = false;

    SceneObject& label = panel.CreateChild("Text");
    auto& labelRect = label.AddComponent<UiRect>();
    labelRect.anchorMin = {0.0f, 0.0f};
    labelRect.anchorMax = {1.0f, 1.0f};
    // Negative sizes shrink the label against the panel it is stretched over, which leaves a
    // margin around the text.
    labelRect.size = {-40.0f, -20.0f};
    auto& text = label.AddComponent<Text>();
    // Copied here because message is moved into the component further down; moving it at this
    // point would leave that field without the text.
    text.text = message;
    text.fontSize = 40.0f;
    text.wrap = true;
    text.color = Color(1.0f, 0.95f, 0.85f, 1.0f);

    auto& notice = root.AddComponent<ScreenNotice>();
    notice.message = std::move(message);
    return notice;
}

void ScreenNotice::Update()
{
    if (stays) return;
    remainingSeconds -= Platform::Time::unscaledDeltaTime();
    // The component sits on the root, so this takes down the whole notice and not just the panel.
    if (remainingSeconds <= 0.0f) scene().Destroy(sceneObject());
}

} // namespace Ostrel
