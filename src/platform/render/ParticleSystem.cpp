/*
 * Runs a particle emitter on the CPU: Play starts a cycle, Update advances it, and RenderWorld is
 * told of the system while it is enabled. Simulate first ages and moves the live particles, then
 * drops the expired ones, then emits new ones, so the room they free is used in the same step and
 * newborns start at age 0. Bursts and the steady rate both go through Emit, which keeps the list
 * within maxParticles. Size and colour are not stored per step but worked out from a particle's
 * age when asked for.
 */
#include "platform/render/ParticleSystem.h"

#include "platform/core/Errors.h"
#include "platform/core/Scene.h"
#include "platform/loop/Clock.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Screen.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace Ostrel::Platform {

void ParticleSystem::Awake()
{
    if (playOnAwake) Play();
}

void ParticleSystem::OnEnable()
{
    scene().Module<RenderWorld>().AddParticles(*this);
}

void ParticleSystem::OnDisable()
{
    if (auto* world = scene().FindModule<RenderWorld>()) world->RemoveParticles(*this);
}

void ParticleSystem::Update()
{
    // Idle (most effects are one-shot and wait for their next hit): nothing to advance.
    if (!playing && particleList.empty()) return;
    const float deltaSeconds = unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    if (!screen) screen = &Screen::Of(scene());
    // Ambient effects (the stars, the locked zones' motes) loop for the whole game and nothing
    // reads their particles but the renderer.
    if (looping && !screen->drawn()) {
        KeepTime(deltaSeconds);
        return;
    }
    Simulate(deltaSeconds);
}

void ParticleSystem::KeepTime(float deltaSeconds)
{
    // With no particles held, only the place in the cycle is carried along.
    particleList.clear();
    if (!playing || deltaSeconds <= 0.0f) return;
    // The bursts and the rate owe nothing for the undrawn time: a burst is due at the next cycle.
    cycleTime = std::fmod(cycleTime + deltaSeconds, std::max(duration, 0.001f));
}

void ParticleSystem::Play()
{
    // Reseeds only on the first call or after the seed changes, so playing the effect again
    // continues the random sequence instead of repeating it. This comes before the early return,
    // so a new seed takes effect even while playing.
    if (!seeded || seed != appliedSeed) {
        random.seed(seed == 0 ? 1u : seed);
        appliedSeed = seed;
        seeded = true;
    }
    // A second Play during emission neither restarts the cycle nor repeats the burst.
    if (playing) return;
    playing = true;
    cycleTime = 0.0f;
    emitDebt = 0.0f;
    Emit(burst);
}

void ParticleSystem::Stop()
{
    playing = false;
}

void ParticleSystem::Clear()
{
    particleList.clear();
}

void ParticleSystem::Validate() const
{
    const auto fail = [&](const char* field, const std::string& value, const std::string& range) {
        throw DataError(Path() + "." + field + " is " + value + "; it must be " + range);
    };
    if (maxParticles < 0 || maxParticles > MaxParticlesLimit)
        fail("maxParticles", std::to_string(maxParticles), "from 0 to " + std::to_string(MaxParticlesLimit));
    if (burst < 0 || burst > MaxParticlesLimit)
        fail("burst", std::to_string(burst), "from 0 to " + std::to_string(MaxParticlesLimit));
    // Written as a negated range so that NaN, for which every comparison is false, fails too.
    if (!(rate >= 0.0f && rate <= MaxRate))
        fail("rate", std::to_string(rate), "from 0 to " + std::to_string(static_cast<int>(MaxRate)) + " per second");
    // Only finiteness is required: zero or negative values pass here and are raised to 0.001 s
    // where they are used.
    if (!std::isfinite(duration) || !std::isfinite(lifetime))
        fail(std::isfinite(duration) ? "lifetime" : "duration", "not a finite number", "a number of seconds");
    if (!(fadeIn >= 0.0f && fadeIn <= 1.0f)) fail("fadeIn", std::to_string(fadeIn), "from 0 to 1 (a part of the life)");
    for (int i = 0; i < 3; ++i)
        if (!(emitBox[i] >= 0.0f && std::isfinite(emitBox[i])))
            fail("emitBox", std::to_string(emitBox[i]), "a size of 0 or more metres on each axis");
}

void ParticleSystem::Emit(int count)
{
    // Only as many as there is room for: a large request costs no more than a full system.
    const int room = std::max(maxParticles, 0) - static_cast<int>(particleList.size());
    // With maxParticles 256 and 250 alive, Emit(20) adds 6. A negative count or no room adds none.
    for (int i = 0; i < std::min(count, room); ++i) EmitOne();
}

void ParticleSystem::EmitOne()
{
    if (static_cast<int>(particleList.size()) >= std::max(maxParticles, 0)) return;
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // Uniform over the spherical cap of the cone, so a wide spread does not bunch at the rim.
    float half = glm::radians(std::clamp(spread, 0.0f, 180.0f));
    // A spread of 60 degrees draws the cosine evenly from 0.5 to 1, and 180 from -1 to 1, the
    // whole sphere.
    float cosTheta = 1.0f - unit(random) * (1.0f - std::cos(half));
    float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    float phi = unit(random) * glm::two_pi<float>();
    glm::vec3 local(sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi));

    Particle p;
    p.position = IsAttached() ? transform().position() : glm::vec3(0.0f);
    if (emitBox != glm::vec3(0.0f)) {
        // Subtracting 0.5 centres the box: a size of 2 gives offsets from -1 to 1.
        const glm::vec3 offset = (glm::vec3(unit(random), unit(random), unit(random)) - 0.5f) * emitBox;
        p.position += IsAttached() ? transform().TransformDirection(offset) : offset;
    }
    glm::vec3 direction = IsAttached() ? transform().TransformDirection(local) : local;
    if (IsAttached() && (towardCamera != 0.0f || cameraOffset != 0.0f)) {
        if (const Camera* camera = Camera::Main(scene())) {
            const glm::vec3 toCamera = camera->transform().position() - p.position;
            // Within about a millimetre of the camera there is no usable direction to normalise,
            // so the particle keeps its plain cone.
            if (glm::dot(toCamera, toCamera) > 1e-6f) {
                const glm::vec3 towards = glm::normalize(toCamera);
                // The small upward nudge matters when the camera is straight below and the bend is
                // 0.5: up and down cancel, and normalising a zero vector would give NaN.
                const glm::vec3 axis = glm::normalize(glm::mix(glm::vec3(0.0f, 1.0f, 0.0f), towards,
                                                               std::clamp(towardCamera, 0.0f, 1.0f)) +
                                                      glm::vec3(0.0f, 1e-4f, 0.0f));
                // The cone drawn around up, turned onto the bent axis.
                direction = glm::rotation(glm::vec3(0.0f, 1.0f, 0.0f), axis) * local;
                p.position += towards * cameraOffset;
            }
        }
    }
    float length = glm::length(direction);
    // Normalised first, so speed alone sets how fast the particle leaves.
    p.velocity = (length > 1e-6f ? direction / length : local) * speed;
    // Kept above zero because SizeOf and ColorOf divide by it.
    p.lifetime = std::max(lifetime, 0.001f);
    p.color = startColor;
    particleList.push_back(p);
}

void ParticleSystem::Simulate(float deltaSeconds)
{
    if (deltaSeconds <= 0.0f) return;
    glm::vec3 fall(0.0f, -9.81f * gravity * deltaSeconds, 0.0f);
    for (auto& p : particleList) {
        p.age += deltaSeconds;
        // Velocity changes before position, so a particle already falls by this step's gravity.
        p.velocity += fall;
        p.position += p.velocity * deltaSeconds;
    }
    std::erase_if(particleList, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!playing) return;
    cycleTime += deltaSeconds;
    float cycle = std::max(duration, 0.001f);
    float emitTime = deltaSeconds;
    if (cycleTime >= cycle) {
        if (looping) {
            // Each completed cycle starts with its burst.
            while (cycleTime >= cycle) {
                // A step of 2.5 s from the start of a 1 s cycle passes two ends, emits two bursts
                // and leaves 0.5 s on the clock.
                cycleTime -= cycle;
                Emit(burst);
            }
        } else {
            // Cuts the overshoot from the last step: a 1 s effect going from 0.95 to 1.05 emits
            // for only 0.05 s of it.
            emitTime -= cycleTime - cycle;
            playing = false;
        }
    }
    // At 10 per second and steps of 0.016 s the debt grows by 0.16; the seventh step reaches 1.12,
    // emits one and carries 0.12.
    emitDebt += std::max(rate, 0.0f) * std::max(emitTime, 0.0f);
    int whole = static_cast<int>(emitDebt);
    emitDebt -= static_cast<float>(whole);
    Emit(whole);
}

float ParticleSystem::SizeOf(const Particle& p) const
{
    float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    // From 0.2 to 0, a particle halfway through its life measures 0.1.
    return startSize + (endSize - startSize) * t;
}

Color ParticleSystem::ColorOf(const Particle& p) const
{
    Color c = p.color;
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    // Both fades multiply the birth alpha. With fadeIn 0.25 at an eighth of the life this factor
    // is 0.5, and fadeOut then brings it to 0.4375.
    if (fadeIn > 0.0f) c.a *= std::min(1.0f, t / fadeIn);
    if (fadeOut) c.a *= 1.0f - t;
    return c;
}

} // namespace Ostrel::Platform
