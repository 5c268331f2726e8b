#pragma once

#include "data/config/StarterData.h"
#include "data/config/UpgradeData.h"
#include "framework/GameSystem.h"
#include "framework/GameSystemWithScreen.h"
#include "framework/Installer.h"
#include "framework/UIScreen.h"
#include "platform/core/SceneObject.h"
#include "platform/reflect/TypeRegistry.h"

#include <functional>
#include <string>
#include <vector>

namespace Ostrel::Testing {

// Every hook call of the test systems, as "<object name>.<hook>", in call order.
std::vector<std::string>& HookJournal();

// Notes its hooks in the journal; overrides none of them itself.
class JournalSystem : public GameSystem {
protected:
    void Note(const char* hook) { HookJournal().push_back(sceneObject().name() + "." + hook); }
};

class InitOnlySystem : public JournalSystem {
    OSTREL_GAME_SYSTEM(InitOnlySystem)
public:
    void OnInit() override { Note("OnInit"); }
};

class EveryHookSystem : public JournalSystem {
    OSTREL_GAME_SYSTEM(EveryHookSystem)
public:
    void OnGameStart() override { Note("OnGameStart"); }
    void OnStateEnter() override { Note("OnStateEnter"); }
    void OnInit() override { Note("OnInit"); }
    void OnUpdate() override { Note("OnUpdate"); }
    void OnLateUpdate() override { Note("OnLateUpdate"); }
    void OnFixedUpdate() override { Note("OnFixedUpdate"); }
    void OnCustomTick() override { Note("OnCustomTick"); }
    void OnStateExit() override { Note("OnStateExit"); }
    void OnGameEnd() override { Note("OnGameEnd"); }
};

class UpdatingSystem : public JournalSystem {
    OSTREL_GAME_SYSTEM(UpdatingSystem)
public:
    void OnInit() override { Note("OnInit"); }
    void OnUpdate() override { Note("OnUpdate"); }
    void OnLateUpdate() override { Note("OnLateUpdate"); }
};

class FixedSystem : public JournalSystem {
    OSTREL_GAME_SYSTEM(FixedSystem)
public:
    void OnFixedUpdate() override { Note("OnFixedUpdate"); }
};

class SilentSystem : public JournalSystem {
    OSTREL_GAME_SYSTEM(SilentSystem)
};

// Fails in OnUpdate the way game code fails in C++: a null Ref dereferenced.
class FailingSystem : public JournalSystem {
    OSTREL_GAME_SYSTEM(FailingSystem)
public:
    template <class V>
    void Fields(V& v)
    {
        v("fail", fail);
    }
    void OnUpdate() override
    {
        Note("OnUpdate");
        if (fail) missing->day += 1;
    }
    bool fail = false;

private:
    Platform::Ref<PlayerData> missing; // not in Fields, so injection leaves it null
};

class FailingInitSystem : public JournalSystem {
    OSTREL_GAME_SYSTEM(FailingInitSystem)
public:
    void OnInit() override
    {
        Note("OnInit");
        if (fail) raise();
    }
    bool fail = true;
    std::function<void()> raise = [] { throw Platform::ArgumentError("flaky set-up"); };
};

// Receives the shared items by the declared types of its fields.
class InjectionProbeSystem : public JournalSystem {
    OSTREL_GAME_SYSTEM(InjectionProbeSystem)
public:
    template <class V>
    void Fields(V& v)
    {
        v("playerCopy", playerCopy);
        v("gameCopy", gameCopy);
        v("anything", anything);
        v("upgrades", upgrades);
        v("starterData", starterData);
        v("nested", nested);
    }

    struct Nested {
        template <class V>
        void Fields(V& v)
        {
            v("player", player);
        }
        Platform::Ref<PlayerData> player;
    };

    Platform::Ref<PlayerData> playerCopy;
    Platform::Ref<GameData> gameCopy;
    Platform::Ref<Platform::Object> anything; // every item fits: holds the last one
    Platform::Ref<UpgradeData> upgrades;      // no item fits: keeps its scene value
    Nested nested;                            // not a field of the system's own: untouched

    PlayerData* Player() const { return player.Get(); }
    GameConfig* Config() const { return config.Get(); }
    GameData* Game() const { return game.Get(); }
    StarterData* Starter() const { return starterData.Get(); }

private:
    Platform::Ref<StarterData> starterData; // private, filled from the additional injections
};

class TestFinishScreen : public UIScreen {
    OSTREL_TYPE(TestFinishScreen)
public:
    template <class V>
    void Fields(V& v)
    {
        UIScreen::Fields(v);
    }
    void Subscribe() override { ++subscribeCalls; }
    int subscribeCalls = 0;
};

class ScreenUserSystem : public GameSystemWithScreen<TestFinishScreen> {
    OSTREL_GAME_SYSTEM(ScreenUserSystem)
public:
    void OnInit() override { HookJournal().push_back(sceneObject().name() + ".OnInit"); }
    TestFinishScreen* Screen() const { return screen.Get(); }
};

// Notes its Process call, to see the installers' order.
class RecordingInstaller : public Installer {
    OSTREL_TYPE(RecordingInstaller)
public:
    template <class V>
    void Fields(V& v)
    {
        v("order", order);
    }
    int Order() const override { return order; }
    void Process() override { HookJournal().push_back(sceneObject().name() + ".Process"); }
    int order = 0;
};

// The framework, data, platform and test types, under their data-file names.
const Platform::TypeRegistry& FrameworkTestRegistry();

} // namespace Ostrel::Testing
