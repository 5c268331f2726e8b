/*
 * Checks how ParticleSystem emits, moves, colours and validates its particles. The Emitter fixture
 * steps one system by hand through Simulate, without an engine, so the expected counts follow from
 * burst, rate, lifetime and duration. The test of undrawn effects runs engine frames instead,
 * because there the screen's drawn flag decides what happens. EmitterBounds spoils one field at a
 * time and expects Validate to name it.
 */
#include "platform/core/Errors.h"
#include "platform/core/Scene.h"
#include "platform/render/ParticleSystem.h"

#include "RenderTestScene.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace Ostrel::Platform;

namespace {

class Emitter : public ::testing::Test {
protected:
    Emitter()
    {
        SceneObject& object = scene.CreateObject("Emitter");
        object.transform().SetPosition({0, 1, 0});
        particles = &object.AddComponent<ParticleSystem>();
        // Stop and Clear wipe any playback begun when the component was added, so a test starts
        // with no particles and with the settings below.
        particles->Stop();
        particles->Clear();
        particles->playOnAwake = false;
        particles->burst = 5;
        particles->rate = 10.0f;
        particles->lifetime = 1.0f;
        particles->duration = 2.0f;
    }
    void Run(float seconds, float step = 0.05f)
    {
        // The slack of 1e-4 absorbs rounding in the summed t, so 0.5 s in steps of 0.05 is ten
        // steps and not eleven.
        for (float t = 0.0f; t < seconds - 1e-4f; t += step) particles->Simulate(step);
    }

    Scene scene;
    ParticleSystem* particles = nullptr;
};

TEST_F(Emitter, PlayEmitsTheBurstThenTheRate)
{
    particles->Play();
    // Play emits the burst itself, before any Simulate call.
    EXPECT_EQ(particles->particleCount(), 5u);
    Run(0.5f);
    // Burst minus none yet expired, plus 0.5 s of 10 per second.
    EXPECT_EQ(particles->particleCount(), 10u);
    // At 1.5 s the burst is long gone and 10 per second times a 1 s lifetime leaves about 10
    // alive. The tolerance covers a birth or death that falls right on a step.
    Run(1.0f);
    EXPECT_NEAR(static_cast<double>(particles->particleCount()), 10.0, 1.0) << "after a lifetime, births and deaths balance";
}

TEST_F(Emitter, StopLetsLiveParticlesFinish)
{
    particles->Play();
    Run(0.5f);
    particles->Stop();
    // Emitting and playing are separate states: births end at Stop, but the system plays on while
    // particles live.
    EXPECT_FALSE(particles->isEmitting());
    EXPECT_TRUE(particles->isPlaying());
    std::size_t live = particles->particleCount();
    Run(0.6f); // the burst has run out, the younger ones live on
    EXPECT_GT(particles->particleCount(), 0u);
    EXPECT_LT(particles->particleCount(), live);
    // The youngest particle was born no later than 0.5 s and lives 1 s; the clock now reaches 2.1
    // s, so none can be left.
    Run(1.0f);
    EXPECT_EQ(particles->particleCount(), 0u);
    EXPECT_FALSE(particles->isPlaying());
}

TEST_F(Emitter, LoopingRepeatsTheBurstAndOneShotEnds)
{
    particles->rate = 0.0f;
    // A life of 10 s outlasts the run, so no death hides a burst, and the zero rate leaves bursts
    // as the only births.
    particles->lifetime = 10.0f;
    particles->Play();
    Run(4.5f);
    EXPECT_EQ(particles->particleCount(), 15u) << "bursts at 0, 2 and 4 s";
    particles->Stop();
    // Without Clear the 15 particles of the looping run would still be alive and spoil the next
    // count.
    particles->Clear();
    particles->looping = false;
    particles->Play();
    Run(4.5f);
    EXPECT_EQ(particles->particleCount(), 5u);
    EXPECT_FALSE(particles->isEmitting());
}

TEST_F(Emitter, ParticlesFlyWithinTheConeFallAndShrink)
{
    particles->spread = 20.0f;
    particles->speed = 4.0f;
    particles->gravity = 1.0f;
    particles->startSize = 0.4f;
    particles->endSize = 0.0f;
    // Emit gives birth without Play, and no time has passed yet, so the velocities below are those
    // at birth, before gravity acts.
    particles->Emit(50);
    for (const auto& p : particles->particles()) {
        EXPECT_NEAR(glm::length(p.velocity), 4.0f, 1e-3f);
        // The upward share of the velocity is the cosine of its angle to the vertical, so it may
        // not drop below cos 20 degrees, about 0.94.
        EXPECT_GE(p.velocity.y / 4.0f, std::cos(glm::radians(20.0f)) - 1e-4f);
    }
    particles->Simulate(0.5f);
    const auto& p = particles->particles().front();
    // Half of the 1 s life is over, so the size is midway between 0.4 and 0.
    EXPECT_FLOAT_EQ(particles->SizeOf(p), 0.2f);
    // A gravity of 1 stands for 9.81 m/s², so 0.5 s takes 4.905 from an upward speed of at most 4.
    EXPECT_LT(p.velocity.y, 4.0f - 9.81f * 0.5f + 1e-3f);
}

TEST_F(Emitter, StartColourAppliesToParticlesBornAfterTheChange)
{
    particles->Emit(1);
    particles->startColor = Color(1, 0, 0, 0.5f);
    particles->fadeOut = true;
    particles->Emit(1);
    ASSERT_EQ(particles->particleCount(), 2u);
    // A particle takes its colour at birth, so the first one keeps the default after startColor
    // changes.
    EXPECT_EQ(particles->particles()[0].color, Color());
    particles->Simulate(0.5f);
    Color c = particles->ColorOf(particles->particles()[1]);
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    // At half its life the fade leaves 0.5 of the starting alpha of 0.5.
    EXPECT_FLOAT_EQ(c.a, 0.25f);
}

TEST_F(Emitter, ABoxSpreadsBirthsOverItInTheObjectsAxes)
{
    // Turned a quarter about y: the box's 8 m along its own x lie along the world's z.
    particles->transform().SetEulerAngles({0, 90, 0});
    // The zero depth along the box's own z becomes zero spread along the world's x. The box is
    // centred on the object at y = 1, so its 2 m of height span 0 to 2.
    particles->emitBox = {8.0f, 2.0f, 0.0f};
    particles->Emit(200);
    glm::vec3 low(1e9f);
    glm::vec3 high(-1e9f);
    for (const auto& p : particles->particles()) {
        low = glm::min(low, p.position);
        high = glm::max(high, p.position);
    }
    EXPECT_NEAR(low.x, 0.0f, 1e-3f);
    EXPECT_NEAR(high.x, 0.0f, 1e-3f);
    // Random births need not touch the edges, so the lower limits of 7 of 8 m and 1.5 of 2 m are
    // loose while the upper ones are strict.
    EXPECT_GT(high.z - low.z, 7.0f);
    EXPECT_LE(high.z - low.z, 8.0f + 1e-3f);
    EXPECT_GE(low.y, 0.0f - 1e-3f);
    EXPECT_LE(high.y, 2.0f + 1e-3f);
    EXPECT_GT(high.y - low.y, 1.5f);
}

TEST_F(Emitter, FadingInAndOutTwinkles)
{
    particles->fadeIn = 0.25f;
    particles->fadeOut = true;
    particles->speed = 0.0f;
    particles->Emit(1);
    const auto alpha = [&] { return particles->ColorOf(particles->particles().front()).a; };
    EXPECT_FLOAT_EQ(alpha(), 0.0f);
    particles->Simulate(0.125f);
    // The two fades multiply: at 0.125 the fade-in has reached 0.125 / 0.25 = 0.5 and the fade-out
    // is at 1 - 0.125 = 0.875. From 0.25 on the fade-in is complete and only the fade-out counts.
    EXPECT_NEAR(alpha(), 0.5f * 0.875f, 1e-4f);
    particles->Simulate(0.125f);
    EXPECT_NEAR(alpha(), 0.75f, 1e-4f);
    particles->Simulate(0.5f);
    EXPECT_NEAR(alpha(), 0.25f, 1e-4f);
}

TEST_F(Emitter, TheSameSeedGivesTheSameParticles)
{
    SceneObject& other = scene.CreateObject("Twin");
    other.transform().SetPosition({0, 1, 0});
    auto& twin = other.AddComponent<ParticleSystem>();
    for (ParticleSystem* p : {particles, &twin}) {
        p->Stop();
        p->Clear();
        p->burst = 5;
        p->rate = 10.0f;
        p->lifetime = 1.0f;
        p->duration = 2.0f;
        // The seed is set before Play, so both systems draw their burst and everything after it
        // from the same sequence.
        p->seed = 7;
        p->Play();
    }
    for (int i = 0; i < 20; ++i) {
        particles->Simulate(0.1f);
        twin.Simulate(0.1f);
    }
    ASSERT_EQ(particles->particleCount(), twin.particleCount());
    // Equality is exact, which also requires both systems to have been given the same steps.
    for (std::size_t i = 0; i < twin.particleCount(); ++i)
        EXPECT_EQ(particles->particles()[i].position, twin.particles()[i].position);
}

// A headless run draws nothing: a looping effect keeps only its cycle's clock (its next burst comes
// when it would have), while a one-shot effect still plays out and ends.
TEST(UndrawnParticles, LoopingOnesKeepTheirClockOneShotsPlayOut)
{
    Testing::RenderTestScene world;
    world.screen.SetDrawn(false);
    auto effect = [&](const char* name, bool looping) -> ParticleSystem& {
        auto& p = world.scene().CreateObject(name).AddComponent<ParticleSystem>();
        p.Stop();
        p.Clear();
        p.looping = looping;
        p.burst = 5;
        // The looping effect has no steady rate, so any particle it shows comes from a burst.
        p.rate = looping ? 0.0f : 10.0f;
        p.lifetime = 10.0f;
        p.duration = 2.0f;
        p.Play();
        return p;
    };
    ParticleSystem& ambient = effect("Ambient", true);
    ParticleSystem& once = effect("Once", false);
    const auto run = [&](float seconds) {
        // Adding 0.5 rounds to the nearest whole frame instead of truncating; 3 s is 180 frames.
        for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i) world.engine->RunFrame(1.0f / 60.0f);
    };
    run(3.0f);
    // Drawn, it would hold 10 particles by now, from bursts at 0 and 2 s that live 10 s.
    EXPECT_EQ(ambient.particleCount(), 0u);
    EXPECT_TRUE(ambient.isEmitting());
    EXPECT_EQ(once.particleCount(), 25u) << "the burst and 2 s of 10 per second";
    EXPECT_FALSE(once.isEmitting());
    world.screen.SetDrawn(true);
    run(0.9f); // 3.9 s into the loop: the next burst is due at 4 s
    EXPECT_EQ(ambient.particleCount(), 0u);
    run(0.2f);
    // Just one burst appears: those that fell due while undrawn are not made up for.
    EXPECT_EQ(ambient.particleCount(), 5u);
}

// Authored counts that would stall a frame or fill memory are refused when the scene loads.
struct Bound {
    const char* name;
    // Lambdas without captures convert to this function pointer, so a row can carry the edit that
    // breaks its field.
    void (*spoil)(ParticleSystem&);
    const char* field;
};

class EmitterBounds : public Emitter, public ::testing::WithParamInterface<Bound> {};

TEST_P(EmitterBounds, AreCheckedAtLoadNamingTheField)
{
    // The fixture's settings must pass first, so that the spoiled field is the sole cause of the
    // error below.
    EXPECT_NO_THROW(particles->Validate());
    GetParam().spoil(*particles);
    try {
        particles->Validate();
        FAIL() << "accepted";
    } catch (const DataError& error) {
        // The message names object, component and field, as in "Emitter:ParticleSystem.burst".
        EXPECT_NE(std::string(error.what()).find(std::string("Emitter:ParticleSystem.") + GetParam().field),
                  std::string::npos)
            << error.what();
    }
}

// NaN compares false with any limit, so a check written only as "rate above maximum" would let it
// through; that is why it has its own row beside the huge rate.
INSTANTIATE_TEST_SUITE_P(
    Particles, EmitterBounds,
    ::testing::Values(Bound{"HugeMaxParticles", [](ParticleSystem& p) { p.maxParticles = 1 << 30; }, "maxParticles"},
                      Bound{"NegativeMaxParticles", [](ParticleSystem& p) { p.maxParticles = -1; }, "maxParticles"},
                      Bound{"HugeBurst", [](ParticleSystem& p) { p.burst = 2000000000; }, "burst"},
                      Bound{"HugeRate", [](ParticleSystem& p) { p.rate = 1e30f; }, "rate"},
                      Bound{"NanRate", [](ParticleSystem& p) { p.rate = std::numeric_limits<float>::quiet_NaN(); }, "rate"},
                      Bound{"FadeInPastTheLife", [](ParticleSystem& p) { p.fadeIn = 1.5f; }, "fadeIn"},
                      Bound{"NegativeBox", [](ParticleSystem& p) { p.emitBox = {1.0f, -2.0f, 1.0f}; }, "emitBox"},
                      Bound{"InfiniteBox", [](ParticleSystem& p) { p.emitBox.z = std::numeric_limits<float>::infinity(); }, "emitBox"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Emitter, ABurstLargerThanTheRoomEmitsOnlyWhatFits)
{
    particles->maxParticles = 20;
    // The system is empty, so the room is all 20 places; the rest of the request is dropped
    // without an error.
    particles->Emit(2000000000);
    EXPECT_EQ(particles->particleCount(), 20u);
}

} // namespace
