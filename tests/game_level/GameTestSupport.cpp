/*
 * Builds the project settings the game tests run with, puts the game's statics back between tests
 * and gives the probes one text journal to write into. A reset belongs before a scene is built,
 * because it nulls the Instance pointers that a running scene would use. Bound events and resets
 * then append entries while the test runs, and the test reads them with Take or Count. The journal
 * is shared by the whole process, so entries stay until a Take or the next reset.
 */
#include "game_level/GameTestSupport.h"

#include <cmath>
#include <cstdio>
#include <functional>

#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "game/ads/AdmobManager.h"
#include "game/camera/MainCamera.h"
#include "game/core/GameLevelManager.h"
#include "game/core/GameManager.h"
#include "game/core/LayerManager.h"
#include "game/core/LoadingScenes.h"
#include "game/input/DisplayControl.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerProperty.h"
#include "game/screens/DisplayLevelManager.h"
#include "game/world/MapManager.h"
#include "support/TestRuntime.h"

namespace test {

engine::Project GameProject(float fixedTimestep) {
    std::string error;
    auto project = engine::Project::FromJson(engine::Json::parse(R"({
      "scenes": [],
      "layers": {"0": "Default", "5": "UI", "8": "Player", "9": "IgnorePlayer", "10": "Enemy",
                 "11": "IgnoreEnemy", "12": "Floor", "13": "Items", "14": "Wall", "15": "Marker",
                 "16": "Bullet", "17": "EnemyBullet", "18": "Magnet", "19": "Shield"},
      "collisionMatrix": {"Wall": ["Player", "IgnorePlayer"], "Marker": ["Player", "IgnorePlayer"],
                          "Bullet": ["Enemy", "IgnoreEnemy"], "EnemyBullet": ["Player", "IgnorePlayer", "Floor", "Shield"],
                          "Magnet": ["Items"], "Shield": ["Enemy", "IgnoreEnemy", "EnemyBullet"]},
      "gravity": [0, -9.81], "fixedTimestep": 0.02, "velocityIterations": 8, "positionIterations": 3,
      "queriesHitTriggers": true
    })"), error);
    // A null project means the table did not load; the engine's default settings are returned
    // instead and the error text is not passed on.
    if (!project) return engine::Project::Default();
    // The argument replaces the 0.02 of the JSON, so GameProject(0.01f) steps twice as often with
    // the same layers, matrix and gravity.
    project->fixedTimestep = fixedTimestep;
    return *project;
}

void ResetGameStatics() {
    using namespace game;
    GameManager::gameStatus = GameStatus::MenuGame;
    GameManager::stypeGamePlay = StypeGamePlay::EndLess;
    GameManager::Instance = nullptr;
    GameLevelManager::Instance = nullptr;
    LoadingScenes::Instance = nullptr;
    AdmobManager::Instance = nullptr;
    DisplayLevelManager::Instance = nullptr;
    PlayerManager::Instance = nullptr;
    PlayerProperty::Instance = nullptr;
    MainCamera::Instance = nullptr;
    MapManager::Instance = nullptr;
    LayerManager::layerPlayer = LayerManager::layerMaskPlayer = LayerManager::layerIgnorePlayer = 0;
    LayerManager::layerEnemy = LayerManager::layerIgnoreEnemy = LayerManager::layerFloor = LayerManager::layerItems = 0;
    engine::Time::SetTimeScale(1.0f);
    // Swapped in before the panel below wakes, so whatever that wake reads or writes goes to the
    // in-memory store.
    engine::PlayerPrefs::Use(engine::PrefsStore::InMemory());
    {
        // A panel that wakes without ever being enabled: its destruction empties the static events
        // without telling the old subscribers an end.
        TestRuntime rt;
        // The object is switched off before the component is added, which leaves time to disable
        // the panel before it wakes. Switching the object on afterwards wakes it without enabling
        // it.
        engine::GameObject* go = rt.Make("Panel");
        go->SetActive(false);
        auto* panel = go->AddComponent<DisplayControl>();
        panel->SetEnabled(false);
        go->SetActive(true);
        engine::Object::DestroyImmediate(go);
    }
    // Done last, so that anything noted during the steps above is dropped too.
    Recorder::Journal().clear();
}

std::vector<std::string>& Recorder::Journal() {
    static std::vector<std::string> journal;
    return journal;
}

// The swap hands the entries over without copying them and leaves the journal empty, so a second
// Take straight after returns nothing.
std::vector<std::string> Recorder::Take() {
    std::vector<std::string> out;
    out.swap(Journal());
    return out;
}

int Recorder::Count(const std::string& entry) {
    int n = 0;
    for (const auto& e : Journal()) n += e == entry ? 1 : 0;
    return n;
}

std::string At(const std::string& name, float x) {
    char buffer[32];
    // Rounding to a whole number of hundredths comes first: 2.346 becomes 235 and prints as 2.35.
    // Adding 0.0f turns a negative zero into a plain one, so -0.004 prints as 0.00 and not -0.00,
    // which would break a text comparison.
    std::snprintf(buffer, sizeof buffer, "%.2f", std::round(x * 100.0f) / 100.0f + 0.0f);
    return name + "@" + buffer;
}

void Recorder::NoteHere() { Journal().push_back(At(label, transform().position().x)); }

void ResetProbe::ResetObject() { Recorder::Journal().push_back("reset:" + At(label, transform().position().x)); }

namespace {
int CountTree(engine::GameObject& go) {
    int n = 1;
    for (engine::Transform* child : go.transform().children()) n += CountTree(child->gameObject());
    return n;
}
// Searches depth first, the object itself before its children and one child's whole tree before
// the next child. With duplicate names the match found first in that order wins, even if another
// lies nearer the root.
engine::GameObject* FindTree(engine::GameObject& go, const std::string& name) {
    if (go.name() == name) return &go;
    for (engine::Transform* child : go.transform().children())
        if (engine::GameObject* found = FindTree(child->gameObject(), name)) return found;
    return nullptr;
}
}  // namespace

int CountObjects(engine::Runtime& runtime) {
    int n = 0;
    for (const auto& root : runtime.activeScene().roots()) n += CountTree(*root);
    return n;
}

engine::GameObject* FindAnywhere(engine::Runtime& runtime, const std::string& name) {
    for (const auto& root : runtime.activeScene().roots())
        if (engine::GameObject* found = FindTree(*root, name)) return found;
    return nullptr;
}

// Scene JSON refers to these members by the strings given here, for example "method": "Note" in an
// event binding, so a renamed string must be changed in the fixtures as well.
ENGINE_REGISTER(Recorder) {
    t.Field("label", &Recorder::label)
        .Field("noteEnable", &Recorder::noteEnable)
        .Method("Note", &Recorder::Note)
        .Method("NoteInt", &Recorder::NoteInt)
        .Method("NoteCharacter", &Recorder::NoteCharacter)
        .Method("NoteHere", &Recorder::NoteHere);
}

ENGINE_REGISTER(DamageProbe) { t.Interface("ITakeDamage"); }

ENGINE_REGISTER(ResetProbe) { t.Field("label", &ResetProbe::label).Interface("IResetObject"); }

}  // namespace test

namespace game {
namespace {
template <class E>
void PrintEnum(E value, std::ostream* os) {
    // An enum type or a value the registry doesn't know is printed as its number, so a failure
    // message still shows something useful.
    const engine::EnumInfo* info = engine::Registry::Get().FindEnum(typeid(E));
    const std::string* name = info ? info->NameOf(static_cast<int>(value)) : nullptr;
    *os << (name ? *name : std::to_string(static_cast<int>(value)));
}
}  // namespace
// GoogleTest finds PrintTo by argument-dependent lookup, so these overloads have to stand in the
// enums' own namespace.
void PrintTo(GameStatus value, std::ostream* os) { PrintEnum(value, os); }
void PrintTo(StypeGamePlay value, std::ostream* os) { PrintEnum(value, os); }
}  // namespace game
