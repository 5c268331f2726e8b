#pragma once

#include "platform/core/Object.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Ostrel::Platform {

class SceneObject;
class TransformWatch;

// Position, rotation and scale of a scene object relative to its parent. World values are cached
// and recomputed only after something on the path to the root changed, so reading them in a loop
// costs a dirty check. Rotations are quaternions; Euler angles are degrees applied Z, then X,
// then Y (yaw last), in a left-handed, Y-up, +Z-forward world.
class Transform : public Object {
public:
    explicit Transform(SceneObject& owner);
    ~Transform() override;
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& sceneObject() const { return owner; }

    glm::vec3 localPosition() const { return localPos; }
    glm::quat localRotation() const { return localRot; }
    glm::vec3 localScale() const { return localScl; }
    glm::vec3 localEulerAngles() const;
    // A hint that the local values are about to be read or written: a caller walking many
    // transforms scattered in memory issues them all first, so the cache misses overlap.
    void PrefetchLocal() const
    {
        __builtin_prefetch(&localPos);
        __builtin_prefetch(&localScl);
    }
    void SetLocalPosition(const glm::vec3& value);
    void SetLocalRotation(const glm::quat& value);
    void SetLocalScale(const glm::vec3& value);
    void SetLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 eulerAngles() const;
    // World scale as far as a matrix of rotations and scales can be read as one; exact without skew.
    glm::vec3 lossyScale() const;
    void SetPosition(const glm::vec3& value);
    void SetRotation(const glm::quat& value);
    void SetEulerAngles(const glm::vec3& degrees);
    void SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation);

    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;

    const glm::mat4& localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& world) const;

    // Turns so that forward points at the target and up leans toward worldUp.
    void LookAt(const glm::vec3& target, const glm::vec3& worldUp = glm::vec3(0, 1, 0));
    void Translate(const glm::vec3& delta) { SetPosition(position() + delta); }
    void Rotate(const glm::vec3& eulerDegrees);

    Transform* parent() const;
    // Re-parents the owner (null: to the scene root). keepWorldPose keeps position, rotation and,
    // as far as possible, scale in the world; otherwise the local values stay.
    void SetParent(Transform* newParent, bool keepWorldPose = true);
    int childCount() const;
    Transform& GetChild(int index) const;
    int GetSiblingIndex() const;

    // Grows every time the world pose of this transform changes (its own or an ancestor's), so
    // mirrors such as physics bodies can tell whether they must be moved.
    std::uint64_t worldVersion() const;
    // Grows every time any transform's world pose changes, so a mirror of many transforms can
    // skip its per-transform checks while nothing has moved.
    static std::uint64_t WorldChangeCount() { return worldChanges; }

private:
    friend class SceneObject;
    friend class Scene;
    friend class TransformWatch;
    void MarkWorldDirty();
    void MarkSubtreeDirty();
    void UpdateWorld() const;
    // Out of the parent's list of clean children, before the object leaves its parent or goes.
    void LeaveParentList();

    SceneObject& owner;
    glm::vec3 localPos{0.0f};
    glm::quat localRot{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScl{1.0f};

    // A dirty transform's descendants are all dirty: cleaning runs root-down along the path, new
    // transforms start dirty and every re-parenting marks the moved one. So marking can stop at a
    // node already dirty, and a moved limb writes its own subtree only once between two reads.
    mutable bool worldDirty = true;
    mutable glm::mat4 world{1.0f};
    mutable glm::quat worldRot{1.0f, 0.0f, 0.0f, 0.0f};
    // The world version is the newest stamp on the path to the root: a move stamps only the moved
    // transform, and its descendants see it through the path. A clean transform keeps the value
    // it had when cleaned, which stays right until something on the path is marked again.
    std::uint64_t stamp;
    mutable std::uint64_t cleanVersion = 0;
    // The children cleaned since this transform was last marked: every clean child is here (a
    // dirty one may be too), so a marking walks these alone and never touches the children still
    // dirty, which in a crowd of creatures (limbs, meshes, bars nothing reads) are most of them and
    // lie all over memory. A dirty transform's list is empty.
    mutable std::vector<Transform*> cleanChildren;
    mutable bool listed = false; // in the parent's cleanChildren
    static std::uint64_t worldChanges;
    // The watch that hears of its moves (see TransformWatch): told when the transform turns dirty,
    // which is enough, as a dirty transform is not marked again before something reads it.
    TransformWatch* watch = nullptr;
    std::size_t watchIndex = 0;
    bool watchQueued = false;
};

// Conversions of the world's Euler convention (degrees, Z then X then Y).
glm::quat EulerToQuat(const glm::vec3& degrees);
glm::vec3 QuatToEuler(const glm::quat& rotation); // each angle in [0, 360)

} // namespace Ostrel::Platform
