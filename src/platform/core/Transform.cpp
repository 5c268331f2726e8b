/*
 * Computes world matrices and rotations lazily from local values and caches them per transform.
 * Setters write local values, take a new number from the shared worldChanges counter and mark the
 * subtree dirty. Readers go through UpdateWorld, which cleans the ancestors first and lists the
 * cleaned child with its parent, so that the next marking can reach it. World-space setters
 * convert into the parent's space and end in the same marking. Even const readers may write the
 * cache.
 */
#include "platform/core/Transform.h"

#include "platform/core/Errors.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TransformWatch.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace Ostrel::Platform {

namespace {

// Maps an angle into [0, 360): 725 becomes 5 and -90 becomes 270.
float WrapDegrees(float degrees)
{
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) wrapped += 360.0f;
    // fmod can return 360 for tiny negatives after the addition above.
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

} // namespace

glm::quat EulerToQuat(const glm::vec3& degrees)
{
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    // The rightmost factor acts first. QuatToEuler inverts exactly this product, so the two must
    // change together.
    return qy * qx * qz;
}

glm::vec3 QuatToEuler(const glm::quat& rotation)
{
    // R = Ry * Rx * Rz; glm matrices are indexed [column][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    // Column 2 of R is (sin y cos x, -sin x, cos y cos x). The clamp stops rounding from pushing
    // asin out of its domain and into NaN.
    const float sinX = glm::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y;
    float z;
    // Beyond about 89.7 degrees of pitch, cos x is too small for the atan2 ratios. The fallback
    // folds roll into yaw: pitch 90, yaw 50, roll 20 comes back as yaw 30, roll 0.
    if (std::abs(sinX) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: yaw and roll turn about the same axis; put it all in yaw.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    const glm::vec3 degrees = glm::degrees(glm::vec3(x, y, z));
    return {WrapDegrees(degrees.x), WrapDegrees(degrees.y), WrapDegrees(degrees.z)};
}

std::uint64_t Transform::worldChanges = 0;

Transform::Transform(SceneObject& owner) : owner(owner), stamp(++worldChanges) {}

Transform::~Transform()
{
    if (watch) watch->Remove(*this);
}

glm::vec3 Transform::localEulerAngles() const { return QuatToEuler(localRot); }

void Transform::SetLocalPosition(const glm::vec3& value)
{
    localPos = value;
    MarkWorldDirty();
}

void Transform::SetLocalRotation(const glm::quat& value)
{
    localRot = glm::normalize(value);
    MarkWorldDirty();
}

void Transform::SetLocalScale(const glm::vec3& value)
{
    localScl = value;
    MarkWorldDirty();
}

void Transform::SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(EulerToQuat(degrees)); }

void Transform::UpdateWorld() const
{
    if (!worldDirty) return;
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPos) * glm::mat4_cast(localRot) *
                      glm::scale(glm::mat4(1.0f), localScl);
    const Transform* p = parent();
    if (p) {
        // This call cleans the parent, recursing up to the nearest clean ancestor, so the parent's
        // cached version can be read directly below.
        world = p->localToWorldMatrix() * local;
        worldRot = glm::normalize(p->rotation() * localRot);
        cleanVersion = std::max(stamp, p->cleanVersion); // the parent was cleaned just above
    } else {
        world = local;
        worldRot = localRot;
        cleanVersion = stamp;
    }
    worldDirty = false;
    // A child marked on its own stays in the parent's list, so the flag prevents a second entry.
    if (p && !listed) {
        p->cleanChildren.push_back(const_cast<Transform*>(this));
        listed = true;
    }
}

// Has to run while parent() still gives the old parent, or the pointer stays behind in that
// parent's list.
void Transform::LeaveParentList()
{
    if (!listed) return;
    if (Transform* p = parent()) std::erase(p->cleanChildren, this);
    listed = false;
}

void Transform::MarkWorldDirty()
{
    // Stamped even when already dirty, so worldVersion grows with each change although the walk
    // below stops at once.
    stamp = ++worldChanges;
    MarkSubtreeDirty();
}

void Transform::MarkSubtreeDirty()
{
    if (worldDirty) return; // the whole subtree is dirty already
    worldDirty = true;
    if (watch) watch->Moved(*this);
    // The children not in the list are dirty, and so is everything below them.
    for (Transform* child : cleanChildren) {
        // Reset because the list is emptied after the loop; the next UpdateWorld of the child then
        // lists it again.
        child->listed = false;
        child->MarkSubtreeDirty();
    }
    cleanChildren.clear();
}

std::uint64_t Transform::worldVersion() const
{
    // Up through the dirty part of the path; the first clean ancestor holds the rest.
    std::uint64_t newest = 0;
    // Nothing is cleaned here. With an own stamp of 7, a dirty parent stamped 12 and a clean
    // grandparent at 10, the result is 12.
    for (const Transform* t = this; t; t = t->parent()) {
        if (!t->worldDirty) return std::max(newest, t->cleanVersion);
        newest = std::max(newest, t->stamp);
    }
    return newest;
}

const glm::mat4& Transform::localToWorldMatrix() const
{
    UpdateWorld();
    return world;
}

glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

glm::vec3 Transform::position() const { return glm::vec3(localToWorldMatrix()[3]); }

glm::quat Transform::rotation() const
{
    UpdateWorld();
    return worldRot;
}

glm::vec3 Transform::eulerAngles() const { return QuatToEuler(rotation()); }

glm::vec3 Transform::lossyScale() const
{
    // Taking the world rotation off the matrix leaves the scale on the diagonal; skew shows up
    // beside it and is dropped.
    const glm::mat3 m = glm::mat3_cast(glm::inverse(rotation())) * glm::mat3(localToWorldMatrix());
    return {m[0][0], m[1][1], m[2][2]};
}

void Transform::SetPosition(const glm::vec3& value)
{
    if (const Transform* p = parent()) {
        // An unrotated parent at x = 10 with scale 2 turns world x = 14 into local x = 2. The
        // parent's matrix must be invertible, which a zero scale on its path rules out.
        SetLocalPosition(glm::vec3(p->worldToLocalMatrix() * glm::vec4(value, 1.0f)));
    } else {
        SetLocalPosition(value);
    }
}

void Transform::SetRotation(const glm::quat& value)
{
    if (const Transform* p = parent()) {
        SetLocalRotation(glm::inverse(p->rotation()) * value);
    } else {
        SetLocalRotation(value);
    }
}

void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(EulerToQuat(degrees)); }

// One walk over the subtree for both: an object moved every frame (a walking agent) would
// otherwise dirty its whole hierarchy twice.
void Transform::SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation)
{
    if (const Transform* p = parent()) {
        localPos = glm::vec3(p->worldToLocalMatrix() * glm::vec4(position, 1.0f));
        localRot = glm::normalize(glm::inverse(p->rotation()) * rotation);
    } else {
        localPos = position;
        localRot = glm::normalize(rotation);
    }
    MarkWorldDirty();
}

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const
{
    // With w = 1 the translation takes part. TransformDirection uses the rotation alone, so a
    // direction keeps its length whatever the scale.
    return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const
{
    return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& local) const { return rotation() * local; }

glm::vec3 Transform::InverseTransformDirection(const glm::vec3& world) const
{
    return glm::inverse(rotation()) * world;
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp)
{
    const glm::vec3 direction = target - position();
    // A squared length, so a target closer than 1e-6 units counts as reached; normalizing a zero
    // vector would give NaN.
    if (glm::dot(direction, direction) < 1e-12f) return; // already there: no direction to face
    glm::vec3 up = worldUp;
    // quatLookAt needs an up that is not parallel to the direction.
    if (std::abs(glm::dot(glm::normalize(direction), glm::normalize(up))) > 0.9999f) {
        up = glm::vec3(0, 0, 1);
    }
    SetRotation(glm::quatLookAtLH(glm::normalize(direction), up));
}

// Multiplied on the right, so the turn is about the object's own axes, not the parent's.
void Transform::Rotate(const glm::vec3& eulerDegrees) { SetLocalRotation(localRot * EulerToQuat(eulerDegrees)); }

Transform* Transform::parent() const
{
    SceneObject* p = owner.parent();
    return p ? &p->transform() : nullptr;
}

void Transform::SetParent(Transform* newParent, bool keepWorldPose)
{
    owner.SetParent(newParent ? &newParent->sceneObject() : nullptr, keepWorldPose);
}

int Transform::childCount() const { return static_cast<int>(owner.children().size()); }

Transform& Transform::GetChild(int index) const
{
    const auto& kids = owner.children();
    // Tested before the cast to size_t, which would turn a negative index into a huge one.
    if (index < 0 || index >= static_cast<int>(kids.size())) {
        throw ArgumentError("child index " + std::to_string(index) + " out of range 0.." +
                            std::to_string(static_cast<int>(kids.size()) - 1) + " of " + owner.Path());
    }
    return kids[static_cast<std::size_t>(index)]->transform();
}

int Transform::GetSiblingIndex() const { return owner.GetSiblingIndex(); }

} // namespace Ostrel::Platform
