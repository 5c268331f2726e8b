/*
 * Packs each kind of end value into the vec4 that a slot stores and hands it to
 * TweenManager::ChangeEnd with an EndKind tag, because the packed numbers alone no longer show
 * their type. A stale handle changes nothing, and so cannot throw for a wrong kind.
 */
#include "platform/tween/Tween.h"

#include "platform/tween/TweenManager.h"

namespace Ostrel::Platform {

Tween Tween::ChangeEndValue(const glm::vec3& end, bool snap) const
{
    if (Slot()) Manager()->ChangeEnd(index, glm::vec4(end, 0.0f), TweenManager::EndKind::Vector, snap);
    return *this;
}

Tween Tween::ChangeEndValue(float end, bool snap) const
{
    if (Slot()) Manager()->ChangeEnd(index, glm::vec4(end, 0.0f, 0.0f, 0.0f), TweenManager::EndKind::Scalar, snap);
    return *this;
}

Tween Tween::ChangeEndValue(const Color& end, bool snap) const
{
    if (Slot()) Manager()->ChangeEnd(index, end.ToVec4(), TweenManager::EndKind::Colour, snap);
    return *this;
}

Tween Tween::ChangeEndValue(const glm::quat& end, bool snap) const
{
    if (Slot()) Manager()->ChangeEnd(index, glm::vec4(end.x, end.y, end.z, end.w), TweenManager::EndKind::Quaternion, snap);
    return *this;
}

} // namespace Ostrel::Platform
