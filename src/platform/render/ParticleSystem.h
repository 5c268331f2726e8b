#pragma once

#include "platform/core/Color.h"
#include "platform/core/Component.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace Ostrel::Platform {

class Screen;

// A simple emitter of short-lived low-poly particles (small meshes, box by default). It emits a
// burst at the start of each cycle and `rate` particles per second while emitting; each flies off
// within a cone around the transform's up, falls by `gravity` and scales from startSize to endSize
// over its life (born anywhere in `emitBox` when it is set). Particles live in world space, so moving the emitter leaves a trail. Stop() ends
// emission and lets the live particles finish; Clear() removes them at once.
class ParticleSystem : public Component {
    OSTREL_TYPE(ParticleSystem)
public:
    struct Particle {
        glm::vec3 position{0.0f};
        glm::vec3 velocity{0.0f};
        float age = 0.0f;
        float lifetime = 1.0f;
        Color color;
    };

    template <class V>
    void Fields(V& v)
    {
        v("playOnAwake", playOnAwake);
        v("looping", looping);
        v("duration", duration);
        v("rate", rate);
        v("burst", burst);
        v("lifetime", lifetime);
        v("speed", speed);
        v("spread", spread);
        v("gravity", gravity);
        v("startSize", startSize);
        v("endSize", endSize);
        v("startColor", startColor);
        v("fadeOut", fadeOut);
        v("fadeIn", fadeIn);
        v("emitBox", emitBox);
        v("maxParticles", maxParticles);
        v("mesh", mesh);
        v("unlit", unlit);
        v("seed", seed);
        v("towardCamera", towardCamera);
        v("cameraOffset", cameraOffset);
        v("unscaledTime", unscaledTime);
    }

    bool playOnAwake = true;
    bool looping = true;
    float duration = 1.0f;    // seconds of one emission cycle
    float rate = 10.0f;       // particles per second while emitting
    int burst = 0;            // particles at the start of each cycle
    float lifetime = 1.0f;    // seconds
    float speed = 2.0f;       // metres per second at birth
    float spread = 25.0f;     // half-angle of the emission cone around up, degrees (180: all around)
    float gravity = 0.0f;     // multiples of 9.81 m/s² downwards
    float startSize = 0.2f;   // metres
    float endSize = 0.0f;
    Color startColor;         // colour of particles born from now on
    bool fadeOut = false;     // alpha falls to 0 over the life
    float fadeIn = 0.0f;      // alpha rises from 0 over this part of the life (0..1); with fadeOut, a twinkle
    // Birth points spread evenly over a box of this size around the object, in its own axes (a
    // field of motes); zero gives the object's position.
    glm::vec3 emitBox{0.0f};
    int maxParticles = 256;
    std::string mesh = "box";
    bool unlit = false;
    bool unscaledTime = false; // runs on real time: an effect that plays over a stopped world
    unsigned seed = 1;        // the same seed gives the same particles (repeatable headless runs); read by Play()
    // Hit bursts read better flying at the viewer: 0 keeps the cone around the object's up, 1 points
    // it at the main camera, values between bend it that far. cameraOffset moves the birth point
    // that many metres towards the camera, out of the mesh the emitter sits in (a canopy).
    float towardCamera = 0.0f;
    float cameraOffset = 0.0f;

    // Authored counts past these would stall a frame or exhaust memory; they fail the load.
    static constexpr int MaxParticlesLimit = 100000;
    static constexpr float MaxRate = 100000.0f; // particles per second

    // Throws DataError naming the object and the field for a count outside its bounds.
    void Validate() const;

    void Play();
    void Stop();
    void Clear();
    void Emit(int count);
    bool isPlaying() const { return playing || !particleList.empty(); }
    bool isEmitting() const { return playing; }
    std::size_t particleCount() const { return particleList.size(); }
    const std::vector<Particle>& particles() const { return particleList; }
    // Size and colour a particle has now.
    float SizeOf(const Particle& p) const;
    Color ColorOf(const Particle& p) const;

    // Advances the simulation; Update calls it with the frame time, except for a looping effect
    // while nothing is drawn (a headless run): that one only keeps its cycle's clock and holds no
    // particles, so it carries on in step once drawn again. One-shot effects always play out.
    void Simulate(float deltaSeconds);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void EmitOne();
    void KeepTime(float deltaSeconds);

    std::vector<Particle> particleList;
    bool playing = false;
    float cycleTime = 0.0f;
    float emitDebt = 0.0f; // fractional particles owed by the rate
    std::minstd_rand random{1};
    unsigned appliedSeed = 0;
    bool seeded = false;
    const Screen* screen = nullptr; // looked up once: asked every frame
};

} // namespace Ostrel::Platform
