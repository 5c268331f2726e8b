/*
 * Plays the label's one animation as a single tween sequence: the pop and the rise start together
 * at time zero, and the fade fills the second half. The object is removed when the sequence
 * completes, with a timed destroy 0.1 s later behind it.
 */
#include "resources/FloatingLabelComponent.h"

#include "platform/core/Scene.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <vector>

namespace Ostrel {

void FloatingLabelComponent::Start()
{
    auto& tweens = scene().Module<Platform::TweenManager>();
    Platform::Transform& root = transform();
    const glm::vec3 restScale = root.localScale();
    const float total = std::max(duration, 0.0f);
    // Capped at the total, so a popTime longer than duration cannot stretch the sequence past the
    // timed destroy.
    const float pop = std::clamp(popTime, 0.0f, total);

    root.SetLocalScale(glm::vec3(0.0f));
    auto sequence = tweens.CreateSequence();
    sequence.Append(tweens.Scale(root, restScale, pop).SetEase(Platform::Ease::OutBack));
    sequence.Insert(0.0f, tweens.Move(root, root.position() + glm::vec3(0.0f, rise, 0.0f), total));
    // Fade over the second half, each label of the tree on its own colour.
    for (Platform::Text* label : sceneObject().GetComponentsInChildren<Platform::Text>(true)) {
        Platform::Ref<Platform::Text> text(label);
        Platform::Color clear = label->color;
        clear.a = 0.0f;
        // With duration 1.0 the fade starts at 0.5 s and lasts 0.5 s, ending together with the
        // rise.
        sequence.Insert(total * 0.5f,
                        tweens.ColorTo([text] { return text ? text->color : Platform::Color{}; },
                                       [text](Platform::Color c) { if (text) text->color = c; }, clear, total * 0.5f)
                            .SetTarget(*label));
    }
    sequence.SetTarget(root);
    Platform::Ref<FloatingLabelComponent> self(this);
    sequence.OnComplete([self] {
        if (self) self->Remove();
    });
    // Whatever stops the animation early (a kill of all tweens), the label still goes.
    scene().Destroy(sceneObject(), total + 0.1f);
}

void FloatingLabelComponent::Remove() { scene().Destroy(sceneObject()); }

} // namespace Ostrel
