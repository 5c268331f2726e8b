#pragma once

#include "framework/GameSystem.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/SubtreeMaterialOverride.h"
#include "platform/run/StateDumpSection.h"

#include <string>

namespace Ostrel {

// Keeps the character visible behind walls and buildings. It watches the line of sight from the
// main camera to the character's centre; once scenery (not a tree or a rock) has blocked it for
// `timeToEnableDisable` seconds, an overlay camera draws the character's layer over the scene in
// the see-through material while the main camera leaves it out. Once the character has been in
// plain sight as long, the normal look returns.
//
// The character's model is a tree of renderers: the look is laid over the whole subtree and each
// part gets its own material back (there is no single normal material to restore).
class PlayerVisibleSystem : public GameSystem {
    OSTREL_GAME_SYSTEM(PlayerVisibleSystem)

public:
    template <class V>
    void Fields(V& v)
    {
        v("playerLayer", playerLayer);
        v("raycastTargetsIgnore", raycastTargetsIgnore);
        v("allLayers", allLayers);
        v("allLayersNoPlayer", allLayersNoPlayer);
        v("nothingLayers", nothingLayers);
        v("targetTag", targetTag);
        v("hiddenMat", hiddenMat);
        v("mesh", mesh);
        v("playerCam", playerCam);
        v("mainCam", mainCam);
        v("timeToEnableDisable", timeToEnableDisable);
    }

    unsigned playerLayer = 0;          // the player's layer only
    unsigned raycastTargetsIgnore = 0; // what the line-of-sight ray can hit
    unsigned allLayers = 0xFFFFFFFFu;  // what the main camera draws normally
    unsigned allLayersNoPlayer = 0;    // the same without the player's layer
    unsigned nothingLayers = 0;
    std::string targetTag = "PlayerCenterTarget";
    Platform::Material hiddenMat;
    Platform::Ref<Platform::SceneObject> mesh; // the root of the character's renderers
    Platform::Ref<Platform::Camera> playerCam;
    Platform::Ref<Platform::Camera> mainCam;
    float timeToEnableDisable = 0.3f;

    Platform::Ref<Platform::Transform> target;
    float tmpTimeToEnable = 0.0f;
    float tmpTimeToDisable = 0.0f;
    bool active = false;

    void OnInit() override;
    void OnUpdate() override;
    void ReleaseRay();
    void Enable();
    void Disable();
    void OnDestroy() override;

private:
    Platform::SubtreeMaterialOverride look;
    Platform::StateDumpSection lookDump; // --dump-state: "seeThrough" in "player"
};

} // namespace Ostrel
