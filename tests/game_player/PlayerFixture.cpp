/*
 * Builds the small game world that the player tests run in. The scene, the animator's controller
 * and the bullet prefab are JSON templates, and Build replaces their %NAME% marks with values from
 * the PlayerSetup. It writes the two assets to the test's asset folder, starts a runtime with
 * physics and animation, loads the scene and runs it just far enough for everything to be in
 * place. Last it empties the journal, so a test reads only the notes it caused itself.
 */
#include "game_player/PlayerFixture.h"

namespace test {

namespace {

// Replaces each occurrence and goes on behind the inserted text, so a replacement that contains
// the mark is not expanded again. The mark must not be empty, because an empty search matches
// everywhere and the loop would not end.
void Replace(std::string& s, const std::string& what, const std::string& with) {
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
        s.replace(at, what.size(), with);
}

std::string Number(float v) {
    // Writes plain decimals with six places, so 0.0625 becomes 0.062500. Anything finer than that
    // is lost.
    std::string s = std::to_string(v);
    return s;
}

// Character 0 is the default state; any chosen character moves to "picked".
const char* kController = R"({
  "parameters": [
    {"name": "Character", "type": "int", "default": 0},
    {"name": "isMove", "type": "bool", "default": false},
    {"name": "isFly", "type": "bool", "default": false}
  ],
  "defaultState": "none",
  "states": [{"name": "none"}, {"name": "picked"}],
  "transitions": [
    {"from": "Any State", "to": "picked", "conditions": [{"parameter": "Character", "mode": "Greater", "value": 0}]}
  ]
})";

// The fields mark stands right behind the type, so its text must be empty or begin with a comma.
// The kinematic body keeps gravity from bending the flight, and the trigger reports contacts
// without pushing.
const char* kBullet = R"({"root": {"name": "Bullet", "layer": "Bullet", "components": [
  {"type": "BulletPlayer"%FIELDS%},
  {"type": "CircleCollider2D", "radius": 0.15, "isTrigger": true},
  {"type": "Rigidbody2D", "bodyType": "Kinematic"}]}})";

// The marks inside lists differ in their commas: text for %EXTRA% stands before another object and
// must end with one, while %PLAYERFIELDS% and %BODYCHILDREN% follow an entry and must begin with
// one. All three may be empty. The recorders under "Events" are reached by path, so renaming one
// means changing the event that targets it. The rope hangs at height 6 with a joint length of 5,
// and its line is drawn 5 units down to match.
const char* kScene = R"({"objects": [
  {"name": "Layers", "components": [{"type": "LayerManager"}]},
  {"name": "Level", "components": [{"type": "GameLevelManager", "_lifePlayer": %LIVES%, "_bullet": %BULLETS%,
    "_eventPlayingGame": [{"target": "Events/Playing", "component": "Recorder", "method": "Note"}],
    "_eventGameLose": [{"target": "Events/Lose", "component": "Recorder", "method": "NoteInt"}],
    "_eventGameOver": [{"target": "Events/Over", "component": "Recorder", "method": "NoteInt"}]}]},
  {"name": "Map", "components": [{"type": "MapManager", "_tfPlayerStart": {"ref": "PlayerStart"},
    "_tfStartCamera": {"ref": "CameraStart"}}]},
  {"name": "PlayerStart", "position": [2, 1, 3]},
  {"name": "CameraStart", "position": [%CX%, %CY%, 4]},
  {"name": "Camera", "components": [{"type": "Camera"}, {"type": "MainCamera", "_withCamera": 8, "speedMove": %SPEED%}]},
  {"name": "Control", "components": [{"type": "DisplayControl", "typeDisplay": "Control",
    "_objBTAttack": {"ref": "Control/Attack"}}], "children": [{"name": "Attack"}]},
  %EXTRA%
  {"name": "Events", "children": [
    {"name": "Playing", "components": [{"type": "Recorder", "label": "playing"}]},
    {"name": "Lose", "components": [{"type": "Recorder", "label": "lose"}]},
    {"name": "Over", "components": [{"type": "Recorder", "label": "over"}]},
    {"name": "Chosen", "components": [{"type": "Recorder", "label": "chosen"}]},
    {"name": "Damage", "components": [{"type": "Recorder", "label": "damage"}]},
    {"name": "Die", "components": [{"type": "Recorder", "label": "die"}]},
    {"name": "Damageable", "components": [{"type": "Recorder", "label": "damageable"}]},
    {"name": "SwingStart", "components": [{"type": "Recorder", "label": "swing start"}]},
    {"name": "SwingHold", "components": [{"type": "Recorder", "label": "swing hold"}]},
    {"name": "SwingEnd", "components": [{"type": "Recorder", "label": "swing end"}]}]},
  {"name": "Player", "components": [{"type": "PlayerManager", "_selectionCharacter": [
      {"target": "Player/Body", "component": "PlayerProperty", "method": "SelectionAnimation"},
      {"target": "Events/Chosen", "component": "Recorder", "method": "NoteCharacter"}]}],
   "children": [
    {"name": "Body", "layer": "Player", "components": [
      {"type": "Rigidbody2D", "mass": %MASS%, "gravityScale": %GRAVITY%, "freezeRotation": true},
      {"type": "CapsuleCollider2D", "size": [0.6, 1.2], "friction": 0},
      {"type": "SpriteRenderer", "color": [0, 0, 1, 1]},
      {"type": "Animator", "controller": "anim/player.json"},
      {"type": "PlayerProperty", "_damage": 10, "_hp": 100,
       "_tfPointAtack": {"ref": "Player/Body/AttackPoint"}, "_tfPointSwing": {"ref": "Player/Body/SwingPoint"},
       "_layerCheck": ["Enemy"], "_bulletAttack": "prefabs/bullet.json", "_damageBullet": 20,
       "_speedDragLaocetSilk": 3,
       "eventStartSwing": [{"target": "Events/SwingStart", "component": "Recorder", "method": "Note"}],
       "eventPlayingSwing": [{"target": "Events/SwingHold", "component": "Recorder", "method": "Note"}],
       "eventEndSwing": [{"target": "Events/SwingEnd", "component": "Recorder", "method": "Note"}],
       "_eventDamageable": [{"target": "Events/Damageable", "component": "Recorder", "method": "Note"}],
       "_eventDamage": [{"target": "Events/Damage", "component": "Recorder", "method": "Note"}],
       "_eventDie": [{"target": "Events/Die", "component": "Recorder", "method": "Note"}]%PLAYERFIELDS%}],
     "children": [
      {"name": "SwingPoint", "position": [0.2, 0.3]},
      {"name": "AttackPoint", "position": [0.5, 0.1]}%BODYCHILDREN%]},
    {"name": "Rope", "position": [0, 6], "components": [
      {"type": "SpringJoint2D", "connectedBody": {"ref": "Player/Body", "component": "Rigidbody2D"},
       "distance": 5, "frequency": %FREQUENCY%, "dampingRatio": 0},
      {"type": "LineRenderer", "positions": [[0, 0, 0], [0, -5, 0]]},
      {"type": "RopeVantor"}]}]}
]})";

}  // namespace

// Call this before any other helper that touches the scene. The ASSERT lines return from this
// function alone, so a failed load does not by itself stop the calling test.
void PlayerTest::Build(const PlayerSetup& setup) {
    // Both assets are written before the scene is loaded, because the scene names them by these
    // paths.
    assets.Write("anim/player.json", kController);
    std::string bullet = kBullet;
    Replace(bullet, "%FIELDS%", setup.bulletFields);
    assets.Write("prefabs/bullet.json", bullet);

    std::string scene = kScene;
    Replace(scene, "%LIVES%", std::to_string(setup.lives));
    Replace(scene, "%BULLETS%", std::to_string(setup.bullets));
    Replace(scene, "%CX%", Number(setup.cameraStart.x));
    Replace(scene, "%CY%", Number(setup.cameraStart.y));
    Replace(scene, "%SPEED%", Number(setup.cameraSpeed));
    Replace(scene, "%MASS%", Number(setup.mass));
    Replace(scene, "%GRAVITY%", Number(setup.gravityScale));
    Replace(scene, "%FREQUENCY%", Number(setup.ropeFrequency));
    // The free text goes in after the numbers, so a mark such as %MASS% inside it would be left as
    // it stands.
    Replace(scene, "%EXTRA%", setup.extraObjects);
    Replace(scene, "%PLAYERFIELDS%", setup.playerFields);
    Replace(scene, "%BODYCHILDREN%", setup.bodyChildren);

    rt = std::make_unique<TestRuntime>(GameProject(setup.fixedStep), assets.root);
    // The runtime is handed plain pointers, while the fixture keeps ownership of both systems,
    // which must therefore live as long as the runtime uses them.
    physics = std::make_unique<engine::PhysicsWorld>();
    (*rt)->AddSystem(physics.get());
    animation = std::make_unique<engine::AnimationSystem>();
    (*rt)->AddSystem(animation.get());
    ASSERT_TRUE((*rt)->LoadSceneFromJson(engine::Json::parse(scene), "Player Test"));
    rt->Frames(1);       // every start: the level resets, the player stands at the map's start
    rt->FixedFrames(1);  // one physics step, so that queries see the colliders
    ASSERT_NE(game::PlayerProperty::Instance, nullptr);
    ASSERT_NE(game::PlayerManager::Instance, nullptr);
    // Loading and the first frame may already have written notes, and these would upset the tests
    // that compare the whole journal.
    Recorder::Journal().clear();
}

}  // namespace test
