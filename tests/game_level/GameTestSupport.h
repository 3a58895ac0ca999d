#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Project.h"
#include "engine/core/Reflection.h"
#include "engine/core/Runtime.h"
#include "game/core/Enum.h"
#include "game/core/ObjectInterfaces.h"

namespace test {

// The shipped layer table and collision matrix (assets/project.json), without the scene list.
engine::Project GameProject(float fixedTimestep = 0.02f);

// Every static the game keeps between scenes back to its program-start value: the status and
// mode, the managers' Instance pointers, the layer numbers, the time scale, the save (in memory),
// the control panel's static events and the recorders' journal.
void ResetGameStatics();

// Writes what it hears into one shared journal: bound events are wired to it in the fixtures.
class Recorder : public engine::Behaviour {
    ENGINE_TYPE(Recorder, engine::Behaviour)
public:
    static std::vector<std::string>& Journal();
    // The journal so far, emptied.
    static std::vector<std::string> Take();
    static int Count(const std::string& entry);

    void Note() { Journal().push_back(label); }
    void NoteInt(int value) { Journal().push_back(label + ":" + std::to_string(value)); }
    void NoteCharacter(game::PlayerStype value) { Journal().push_back(label + ":" + game::Enum::Name(value)); }
    // The label and where this object stands (x rounded to 0.01).
    void NoteHere();

    std::string label = "rec";
    bool noteEnable = false;  // also note "on:<label>" each time it is enabled

private:
    void OnEnable() override {
        if (noteEnable) Journal().push_back("on:" + label);
    }
};

// Something that can be hurt: keeps every amount it was asked to lose.
class DamageProbe : public engine::Behaviour, public game::ITakeDamage {
    ENGINE_TYPE(DamageProbe, engine::Behaviour)
public:
    void TakeDamage(int damage) override { hits.push_back(damage); }
    std::vector<int> hits;
};

// An object of a map segment that can be reset: notes "reset:<label>@<x>" in the journal.
class ResetProbe : public engine::Behaviour, public game::IResetObject {
    ENGINE_TYPE(ResetProbe, engine::Behaviour)
public:
    void ResetObject() override;
    std::string label = "reset";
};

// "name@x" with x rounded to 0.01, as the journal writes positions.
std::string At(const std::string& name, float x);

// Every object of the active scene, its whole tree, inactive ones included.
int CountObjects(engine::Runtime& runtime);
// The first object of the active scene (searched through every tree) with this name.
engine::GameObject* FindAnywhere(engine::Runtime& runtime, const std::string& name);

}  // namespace test

namespace game {
// Test names and messages show the enumerators by name.
void PrintTo(GameStatus value, std::ostream* os);
void PrintTo(StypeGamePlay value, std::ostream* os);
}  // namespace game
