/*
 * Builds one run in a fixed order: type registration, the data folder and its lock, the store and
 * other services, the seed, the project, sound, and last the engine with its first scene. The
 * session owns the services and sets them on the engine before that scene loads. A state dump
 * joins the values DumpBase gathers with parts that callbacks set in the constructor work out when
 * the dump is built. The player lookup, DumpBase and two of those callbacks read the live engine,
 * so positions and dumps have to be taken before EndGame.
 */
#include "app/GameSession.h"

#include "app/AssetFolder.h"
#include "app/Project.h"
#include "app/TypeSetup.h"
#include "platform/audio/RecordingAudio.h"
#include "platform/audio/SdlMixerAudio.h"
#include "platform/core/Errors.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/StartupTrace.h"
#include "platform/input/InputModule.h"
#include "platform/input/WorldButtonHandler.h"
#include "platform/loop/SceneFactory.h"
#include "platform/render/MeshLibrary.h"
#include "platform/services/DataFolder.h"
#include "platform/services/FileAnalytics.h"
#include "platform/services/RecordingHaptics.h"
#include "platform/services/SdlHaptics.h"
#include "platform/services/SqliteKeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/FocusGroup.h"
#include "platform/ui/UiSystem.h"

#include <chrono>

namespace Ostrel::App {

namespace {

// The player as the dump reports it, found even while inactive (dead): FindWithTag skips those.
Platform::SceneObject* FindTagged(const Platform::SceneObject& object, std::string_view tag)
{
    // The object itself is tested before its children, so the search is depth first and the match
    // nearest the root of a branch wins. The cast drops the const that came only from the
    // parameter, because callers keep a mutable pointer.
    if (object.CompareTag(tag)) return const_cast<Platform::SceneObject*>(&object);
    for (const auto& child : object.children())
        if (Platform::SceneObject* found = FindTagged(*child, tag)) return found;
    return nullptr;
}

// The project's sound catalogue, else the game's (fixture scenes carry no sounds of their own).
std::optional<std::filesystem::path> FindSoundCatalogue(const std::filesystem::path& projectRoot)
{
    // The project's folder comes first, so its own catalogue wins over the game's. With the
    // error_code overload, a folder that can't be examined counts as having no catalogue instead
    // of throwing.
    for (const auto& root : {projectRoot, GameAssetFolder()}) {
        std::error_code error;
        if (std::filesystem::is_regular_file(root / "sounds" / "sounds.json", error)) return root / "sounds" / "sounds.json";
    }
    return std::nullopt;
}

// The "leadInSamples" key appears only when the service is the SDL mixer and it has a device.
// Readers of the dump must expect it to be absent in other runs.
nlohmann::ordered_json PlayedJson(const Platform::Audio& audio)
{
    nlohmann::ordered_json played = nlohmann::ordered_json::array();
    for (const Platform::PlayedCue& cue : audio.played())
        played.push_back({{"cue", cue.cue}, {"at", cue.time}, {"ambience", cue.ambience}});
    nlohmann::ordered_json out{{"ambience", audio.ambience()}, {"played", played}};
    if (auto* device = dynamic_cast<const Platform::SdlMixerAudio*>(&audio); device && device->hasDevice())
        out["leadInSamples"] = device->leadInSamples();
    return out;
}

// The 3D buttons keys and the gamepad reach now, in their order, and the focused one.
nlohmann::ordered_json WorldButtonsJson(const Platform::Engine& engine)
{
    // Both keys are set up front, so a run without a scene or input module still reports the same
    // shape: a null focus and an empty list.
    nlohmann::ordered_json out{{"focused", nullptr}, {"focusable", nlohmann::ordered_json::array()}};
    Platform::Scene* scene = engine.sceneOrNull();
    auto* input = scene ? scene->FindModule<Platform::InputModule>() : nullptr;
    if (!input) return out;
    // A button that implements WorldButtonHandler becomes an object with its type and variant, and
    // any other is given by its scene object's name. Entries of "focusable" can therefore be
    // objects or plain strings.
    const auto describe = [](Platform::Component* button) -> nlohmann::ordered_json {
        auto* handler = dynamic_cast<Platform::WorldButtonHandler*>(button);
        if (!handler) return button->sceneObject().name();
        return {{"type", std::string(handler->WorldButtonTypeName())}, {"variant", handler->WorldButtonVariant()}};
    };
    for (Platform::Component* button : input->FocusableWorldButtons()) out["focusable"].push_back(describe(button));
    if (Platform::Component* focused = input->FocusedWorldButton()) out["focused"] = describe(focused);
    return out;
}

// The focused button of the menu that takes the keys now (the newest live focus group), if any.
nlohmann::ordered_json MenuFocusJson(const Platform::Engine& engine)
{
    // Each step passes a null on to the next, so a missing scene, UI module, focus group or
    // focused button all end in the same JSON null.
    Platform::Scene* scene = engine.sceneOrNull();
    auto* ui = scene ? scene->FindModule<Platform::UiSystem>() : nullptr;
    Platform::FocusGroup* menu = ui ? ui->ActiveFocusGroup() : nullptr;
    Platform::Button* focused = menu ? menu->focused() : nullptr;
    if (!focused) return nullptr;
    return focused->sceneObject().name();
}

} // namespace

// The random source starts with a stand-by seed of 1 and is seeded again in the body, once the
// options and the mode have settled seedValue. Anything that draws numbers must come after that
// second seeding.
GameSession::GameSession(const Options& options, bool windowed)
    : random(1), gameScreen(options.width, options.height)
{
    // Types are registered first because the scene loaded at the end of this constructor names
    // them.
    RegisterAllTypes();
    Platform::StartupTrace::Mark("types");
    folder = Platform::DataFolder::Resolve(options.saveDir);
    // Before the store opens: a second copy must not even repair a file the first one has open.
    folderLock.emplace(folder);
    saveFolder.path = folder;
    development.cheats = options.cheats;
    keyValueStore = std::make_unique<Platform::SqliteKeyValueStore>(folder);
    analyticsService = std::make_unique<Platform::FileAnalytics>(folder);
    if (windowed) haptics = std::make_unique<Platform::SdlHaptics>();
    else haptics = std::make_unique<Platform::RecordingHaptics>();
    // Headless runs repeat exactly; a window gets a new game each time unless told otherwise.
    seedValue = options.seed.value_or(
        windowed ? static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) : 1u);
    random.Seed(seedValue);

    Platform::StartupTrace::Mark("store and services");
    Project project = ResolveProject(options);
    assets = project.root;
    Platform::MeshLibrary::Global().SetAssetRoot(project.root);

    // Without a catalogue, sounds keeps its default value. It is filled before either audio
    // service is built from it, and it is declared ahead of audioService, so it is destroyed after
    // the service that was given its address.
    if (auto file = FindSoundCatalogue(project.root)) sounds = Platform::SoundCatalogue::Load(*file);
    // The two modes have opposite defaults: a window plays sound unless mute is set, and a
    // headless run stays silent unless sound is set. The other mode's flag is ignored, so mute
    // changes nothing headless.
    const bool playSound = windowed ? !options.mute : options.sound;
    if (playSound) {
        Platform::SdlMixerAudio::Options mode;
        mode.lockstep = !windowed;
        audioService = std::make_unique<Platform::SdlMixerAudio>(sounds, mode);
    } else {
        audioService = std::make_unique<Platform::RecordingAudio>(&sounds);
    }
    // These callbacks capture this and run when a dump is built, not here. That is why two of them
    // may name gameEngine before it exists, and why they must not run once EndGame has reset it.
    stateDump.Set("audio", [this] { return PlayedJson(*audioService); });
    stateDump.Set("worldButtons", [this] { return WorldButtonsJson(*gameEngine); });
    stateDump.Set("menuFocus", [this] { return MenuFocusJson(*gameEngine); });

    gameEngine = std::make_unique<Platform::Engine>(project.settings);
    auto& services = gameEngine->services();
    services.Set<Platform::KeyValueStore>(*keyValueStore);
    services.Set<SaveFolder>(saveFolder);
    // Set only with cheats on, so the presence of this service is itself the switch that game code
    // can test.
    if (development.cheats) services.Set<DevelopmentMode>(development);
    services.Set<Platform::Analytics>(*analyticsService);
    services.Set<Platform::Haptics>(*haptics);
    services.Set<Platform::Audio>(*audioService);
    services.Set<Platform::DisplayOptions>(displayOptions);
    services.Set<Platform::Random>(random);
    // Headless, nothing is drawn: look-only effects skip their work.
    gameScreen.SetDrawn(windowed);
    services.Set<Platform::Screen>(gameScreen);
    services.Set<Platform::RunControl>(runControl);
    services.Set<Platform::StateDump>(stateDump);
    Platform::StartupTrace::Mark("engine");
    gameEngine->SetSceneFactory(Platform::MakeSceneFactory(project.root, project.settings));
    // Index 0 is the project's first scene, or the --scene file that ResolveProject put in that
    // place. Applying the pending load at once means callers get a session whose first scene has
    // been loaded, and the services above must be set by then.
    gameEngine->LoadScene(0);
    gameEngine->ApplyPendingSceneLoad();
    Platform::StartupTrace::Mark("scene");
}

GameSession::~GameSession()
{
    // EndGame may already have been called by the run. A second call finds the engine pointer
    // empty, which reset accepts, and flushes analytics once more.
    EndGame();
}

void GameSession::EndGame()
{
    // The scene goes first (its objects may still save or report), then the services.
    gameEngine.reset();
    if (analyticsService) analyticsService->Flush();
}

Platform::SceneObject* GameSession::FindPlayer() const
{
    // The input layer asks every frame: the object found last time is kept while it is still the
    // current scene's player (a new scene or a destroyed player sends it looking again).
    Platform::Scene* scene = gameEngine->sceneOrNull();
    // A run can be between scenes, which gives no player. The engine itself must still exist,
    // since the pointer is used unchecked.
    if (!scene) return nullptr;
    if (Platform::SceneObject* known = playerObject.Get(); known && known->scene() == scene && known->CompareTag("Player"))
        return known;
    // Cleared before the search, so a search that finds nobody leaves no old player behind. The
    // field is mutable because this lookup is const yet remembers its result.
    playerObject = nullptr;
    for (const auto& root : scene->roots())
        if (Platform::SceneObject* found = FindTagged(*root, "Player")) {
            playerObject = found;
            return found;
        }
    return nullptr;
}

std::optional<glm::vec3> GameSession::PlayerPosition() const
{
    if (Platform::SceneObject* found = FindPlayer()) return found->transform().position();
    return std::nullopt;
}

nlohmann::ordered_json GameSession::DumpState() const
{
    return stateDump.Build(DumpBase());
}

nlohmann::ordered_json GameSession::DumpState(const std::vector<std::string>& parts) const
{
    return stateDump.Build(DumpBase(), parts);
}

nlohmann::ordered_json GameSession::DumpBase() const
{
    // The keys are filled in the order the dump shows them, because ordered_json keeps insertion
    // order. Values that aren't known here stay null or empty, so the keys are there even without
    // a player.
    nlohmann::ordered_json base;
    base["state"] = nullptr;
    base["frames"] = gameEngine->clock().frameCount;
    base["seconds"] = gameEngine->clock().time;
    nlohmann::ordered_json player{{"position", nullptr}, {"health", nullptr}, {"alive", nullptr}};
    if (Platform::SceneObject* found = FindPlayer()) {
        glm::vec3 p = found->transform().position();
        player["position"] = {p.x, p.y, p.z};
        // "alive" is read from the active flag of the object and its parents, which works because
        // FindPlayer also returns an inactive player.
        player["alive"] = found->activeInHierarchy();
    }
    base["player"] = player;
    base["objects"] = nlohmann::ordered_json::array();
    base["record"] = nullptr;
    return base;
}

} // namespace Ostrel::App
