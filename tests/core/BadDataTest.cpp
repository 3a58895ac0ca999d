// Files built to break the loader: each must end in a clear error, never a crash, a wrap or a hang.
#include <gtest/gtest.h>

#include <string>

#include "AssetFixture.h"
#include "Probe.h"
#include "engine/anim/AnimationClip.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/Synth.h"
#include "engine/core/AssetDatabase.h"
#include "engine/core/JsonRead.h"
#include "support/TestRuntime.h"

using engine::Json;
using test::Fields;
using test::Probe;

namespace {

// The one scene points at the file LoadBad rewrites, so a test only has to supply that file's
// text.
const char* kProject = R"({"scenes": [{"name": "Bad", "file": "scenes/bad.json"}],
                           "layers": {"0": "Default", "8": "Player"}})";

// Each test writes its data into a folder of its own, loads the single scene through the normal
// project path and judges the result by the loaded flag and the first error logged.
class BadData : public ::testing::Test {
protected:
    // project.json must exist before LoadBad builds the runtime, which reads it on construction.
    BadData() { folder.Write("project.json", kProject); }

    // Loads scenes/bad.json; returns the one error line logged (empty when it loaded).
    std::string LoadBad(const std::string& scene) {
        folder.Write("scenes/bad.json", scene);
        // Built only after the scene file is written, and anew on each call, so nothing is kept
        // from an earlier load.
        rt.emplace(std::nullopt, folder.root);
        engine::LogCapture log;
        // Quiet keeps the expected errors out of the test output; the capture above still receives
        // them.
        engine::Log::SetQuiet(true);
        loaded = R().LoadSceneNow("Bad");
        engine::Log::SetQuiet(false);
        // Only the first line at error level is returned. Tests check loaded as well, because the
        // text by itself does not say whether the scene came up.
        for (const auto& line : log.Lines())
            if (line.level == engine::LogLevel::Error) return line.message;
        return {};
    }
    // Valid only after LoadBad, since rt is empty until then.
    engine::Runtime& R() { return *rt->runtime; }

    // Declared before rt so that it is destroyed after it: the runtime is gone by the time its
    // files are deleted.
    test::AssetFolder folder;
    std::optional<test::TestRuntime> rt;
    bool loaded = false;
};

// --- references read twice --------------------------------------------------------------------

const char* kListTemplate = R"({"root": {"name": "Bar", "components": [{"type": "Fields"}],
  "children": [{"name": "I0"}, {"name": "I1"}, {"name": "I2"}, {"name": "I3"}, {"name": "I4"},
               {"name": "I5"}, {"name": "I6"}, {"name": "I7"}, {"name": "I8"}, {"name": "I9"}]}})";

// Refs(2) gives [{"ref": "Bar/I0"}, {"ref": "Bar/I1"}]. The template has children I0 to I9, so 10
// is the largest count whose references all resolve.
std::string Refs(int count) {
    std::string list;
    for (int i = 0; i < count; ++i) list += (i ? ", " : "") + std::string(R"({"ref": "Bar/I)") + std::to_string(i) + "\"}";
    return "[" + list + "]";
}

TEST_F(BadData, TwoOverridesOfOneListKeepOnlyTheLastAndWriteNowhereElse) {
    // The first list's storage is freed by the second read; its references must not be resolved into it.
    folder.Write("prefabs/bar.json", kListTemplate);
    const std::string error = LoadBad(R"({"objects": [{"prefab": "prefabs/bar.json", "overrides": [
        {"path": ".", "component": "Fields", "fields": {"list": )" + Refs(1) + R"(}},
        {"path": ".", "component": "Fields", "fields": {"list": )" + Refs(10) + R"(}}]}]})");
    ASSERT_TRUE(loaded) << error;
    engine::GameObject* bar = R().activeScene().Find("Bar");
    auto* fields = bar->GetComponent<Fields>();
    // Ten and not eleven: the second override replaces the list instead of adding to it.
    ASSERT_EQ(fields->list.size(), 10u);
    // Each slot must hold the child of its own number, so a reference resolved into the wrong slot
    // shows up too.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(fields->list[static_cast<size_t>(i)].Get(), bar->FindChild("I" + std::to_string(i)));
}

TEST_F(BadData, AListReplacedByAnOverrideLeavesNoReferenceOfItsOwnBehind) {
    // The first list names an object that does not exist; once replaced it is no longer resolved.
    folder.Write("prefabs/bar.json", kListTemplate);
    // Bar/Gone would fail the load if it were still waiting to be resolved, so a successful load
    // shows that the first list's references were dropped with it.
    const std::string error = LoadBad(R"({"objects": [{"prefab": "prefabs/bar.json", "overrides": [
        {"path": ".", "component": "Fields", "fields": {"list": [{"ref": "Bar/Gone"}, {"ref": "Bar/I1"}]}},
        {"path": ".", "component": "Fields", "fields": {"list": [{"ref": "Bar/I2"}]}}]}]})");
    ASSERT_TRUE(loaded) << error;
    auto* fields = R().activeScene().Find("Bar")->GetComponent<Fields>();
    ASSERT_EQ(fields->list.size(), 1u);
    // The replaced list had two entries and this slot once stood for Bar/Gone; only the reference
    // from the second override may fill it.
    EXPECT_EQ(fields->list[0].Get(), R().activeScene().Find("Bar/I2"));
}

TEST_F(BadData, AShorterSecondListOfCallsIsTheOnlyOneWired) {
    folder.Write("prefabs/bar.json", R"({"root": {"name": "Bar", "components": [{"type": "Fields"}],
      "children": [{"name": "A", "components": [{"type": "Probe", "label": "a"}]},
                   {"name": "B", "components": [{"type": "Probe", "label": "b"}]}]}})");
    // Three calls are replaced by one. If just the first slot were overwritten, the second call
    // would still bump A and the third would look for an object that does not exist.
    const std::string error = LoadBad(R"({"objects": [{"prefab": "prefabs/bar.json", "overrides": [
        {"path": ".", "component": "Fields", "fields": {"onPlain": [
            {"target": "Bar/A", "component": "Probe", "method": "Bump"},
            {"target": "Bar/A", "component": "Probe", "method": "Bump"},
            {"target": "Bar/Nowhere", "component": "Probe", "method": "Bump"}]}},
        {"path": ".", "component": "Fields", "fields": {"onPlain": [
            {"target": "Bar/B", "component": "Probe", "method": "Bump"}]}}]}]})");
    ASSERT_TRUE(loaded) << error;
    auto& scene = R().activeScene();
    auto* fields = scene.Find("Bar")->GetComponent<Fields>();
    ASSERT_EQ(fields->onPlain.CallCount(), 1u);
    // The count alone does not show which call survived, so the event is fired: A must stay at 0
    // and B reach 1.
    fields->onPlain.Invoke();
    EXPECT_EQ(scene.Find("Bar/A")->GetComponent<Probe>()->counter, 0);
    EXPECT_EQ(scene.Find("Bar/B")->GetComponent<Probe>()->counter, 1);
}

TEST_F(BadData, AReferenceAsAFixedArgumentIsRefused) {
    // The argument is parsed into a temporary; a reference into it would dangle.
    folder.Write("prefabs/bar.json", R"({"root": {"name": "Bar"}})");
    const std::string error = LoadBad(R"({"objects": [{"name": "A", "components": [{"type": "Fields",
        "onPlain": [{"target": "A", "component": "Fields", "method": "TakeTarget", "arg": {"ref": "A"}}]}]}]})");
    // The whole scene is refused, not just the one call left out.
    EXPECT_FALSE(loaded);
    EXPECT_NE(error.find("a fixed argument cannot be a reference"), std::string::npos) << error;
}

// --- values of the wrong kind or beyond their range ---------------------------------------------

struct BadValue {
    // Also used as the last part of the test's name, so it must be unique in the table and hold
    // only letters, digits and underscores.
    const char* name;
    std::string scene;
    // A part of the expected message, not the whole. Rows that start with $ also pin the path to
    // the value within the file.
    std::string error;
};

// GoogleTest finds this by the type of its argument and prints the row's name instead of the raw
// bytes of the struct.
void PrintTo(const BadValue& value, std::ostream* os) { *os << value.name; }

// BadData is already a test class, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class BadValues : public BadData, public ::testing::WithParamInterface<BadValue> {};

TEST_P(BadValues, AreOneNamedErrorAndNoScene) {
    // Both templates are written for every row, though only a few rows use them. The number in
    // huge.json is beyond the largest double, about 1.8e308, so that file already fails as JSON.
    folder.Write("prefabs/huge.json", R"({"root": {"name": "Huge", "position": [1e400, 0]}})");
    folder.Write("prefabs/bar.json", R"({"root": {"name": "Bar"}})");
    const std::string error = LoadBad(GetParam().scene);
    EXPECT_FALSE(loaded);
    EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
    // A refused scene must not leave objects behind that were made before the error was found.
    EXPECT_TRUE(R().activeScene().roots().empty());
}

// Many numbers are picked so that a careless conversion would give a valid value. 4294967301 is
// 2^32 + 5 and would become layer 5 if cut to 32 bits; 18446744073709551615 is 2^64 - 1 and would
// become sorting layer -1 as a signed 64-bit integer, inside -1000 to 1000. 1e308 fits a double
// but not a float, while 3e38 fits a float and is refused by the range alone.
const BadValue kBadValues[] = {
    {"CallComponentIsANumber", R"({"objects": [{"name": "A", "components": [{"type": "Fields",
        "onPlain": [{"target": "A", "component": 5, "method": "Bump"}]}]}]})",
     "$.objects[0].components[0].onPlain[0].component: \"component\" must be a type name, found an integer"},
    {"NumberBeyondDoubleInAScene", R"({"objects": [{"name": "A", "position": [1e400, 0]}]})", "not valid JSON"},
    {"NumberBeyondDoubleInATemplate", R"({"objects": [{"prefab": "prefabs/huge.json"}]})",
     "missing template: prefabs/huge.json: not valid JSON"},
    {"LayerBeyondInt", R"({"objects": [{"name": "A", "layer": 4294967301}]})",
     "$.objects[0].layer: layer number: integer 4294967301 is out of range (0 to 31)"},
    {"NegativeLayer", R"({"objects": [{"name": "A", "layer": -1}]})", "is out of range (0 to 31)"},
    {"IntFieldBeyondInt", R"({"objects": [{"name": "A", "components": [{"type": "Fields", "number": 4294967301}]}]})",
     "integer 4294967301 is out of range (-2147483648 to 2147483647)"},
    {"IntFieldBeyondInt64", R"({"objects": [{"name": "A", "components": [{"type": "Fields", "number": 18446744073709551615}]}]})",
     "is out of range"},
    {"LayerMaskBeyondInt", R"({"objects": [{"name": "A", "components": [{"type": "Fields", "mask": 4294967301}]}]})",
     "layer mask: integer 4294967301 is out of range"},
    {"SortingLayerBeyondInt64", R"({"objects": [{"name": "A", "components": [{"type": "SpriteRenderer",
        "sortingLayer": 18446744073709551615}]}]})", "sorting layer number: integer 18446744073709551615 is out of range (-1000 to 1000)"},
    {"HugePosition", R"({"objects": [{"name": "A", "position": [1e308, 0]}]})",
     "$.objects[0].position[0]: number 1e+308 is out of range (-1000000 to 1000000)"},
    {"HugeScale", R"({"objects": [{"name": "A", "scale": 1e308}]})", "$.objects[0].scale: number 1e+308 is out of range (-10000 to 10000)"},
    {"HugeScalePair", R"({"objects": [{"name": "A", "scale": [1, 20000]}]})", "$.objects[0].scale[1]: number 20000 is out of range"},
    {"HugeRotation", R"({"objects": [{"name": "A", "rotation": 1e308}]})", "$.objects[0].rotation: number 1e+308 is out of range"},
    {"HugeFloatField", R"({"objects": [{"name": "A", "components": [{"type": "Fields", "ratio": 3e38}]}]})",
     "number 3e+38 is out of range"},
    {"HugeVectorField", R"({"objects": [{"name": "A", "components": [{"type": "Fields", "offset": [0, -1e7]}]}]})",
     "offset[1]: number -10000000.0 is out of range"},
    {"HugeOverridePosition", R"({"objects": [{"prefab": "prefabs/bar.json", "overrides": [{"path": ".", "position": [0, 1e300]}]}]})",
     "number 1e+300 is out of range"},
};

// The second argument names each test after its row, so a failure reads
// Table/BadValues.AreOneNamedErrorAndNoScene/HugeScale instead of ending in an index.
INSTANTIATE_TEST_SUITE_P(Table, BadValues, ::testing::ValuesIn(kBadValues),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(BadData, WorldNumbersAtTheirBoundsStillLoad) {
    // The limits are inclusive: position, scale, layer and the integer field sit exactly on the
    // ends of the ranges named in the table's messages.
    const std::string error = LoadBad(R"({"objects": [{"name": "A", "position": [-1000000, 1000000], "scale": [10000, -10000],
        "layer": 31, "components": [{"type": "Fields", "number": -2147483648, "mask": -1, "ratio": 1e6}]}]})");
    ASSERT_TRUE(loaded) << error;
    auto* fields = R().activeScene().Find("A")->GetComponent<Fields>();
    EXPECT_EQ(fields->number, -2147483648);
    // All bits set. A mask may be negative, unlike a layer number.
    EXPECT_EQ(fields->mask.value, -1);
}

// --- depth and size budgets ---------------------------------------------------------------------

std::string Nested(int depth) {
    // Nested(1) gives {"name": "N", "children": [{"name": "Leaf"}]}, so one level of objects costs
    // two levels of JSON, the object and its array. It is built in loops because recursion 50000
    // deep could use up the stack.
    std::string text;
    for (int i = 0; i < depth; ++i) text += R"({"name": "N", "children": [)";
    text += R"({"name": "Leaf"})";
    for (int i = 0; i < depth; ++i) text += "]}";
    return text;
}

TEST_F(BadData, ChildrenFiftyThousandDeepAreRefusedAtParse) {
    // About 100000 levels of JSON, so the text is refused by the parser and the limit on object
    // depth is not reached.
    const std::string error = LoadBad(R"({"objects": [)" + Nested(50000) + "]}");
    EXPECT_FALSE(loaded);
    EXPECT_NE(error.find("nested deeper than 256 levels"), std::string::npos) << error;
}

TEST_F(BadData, ObjectTreesAreBoundedAcrossTemplates) {
    // Each file is shallow enough to parse; stacked through templates they pass the object budget.
    folder.Write("prefabs/deep_b.json", R"({"root": )" + Nested(60) + "}");
    // Sixty levels of objects are about 120 of JSON, under the parser's 256. Two such files joined
    // through a template make some 120 levels of objects, over the limit of 100.
    std::string a = Nested(60);
    // 16 is the length of the leaf's text, so the leaf is swapped as a whole for a reference to
    // the second template.
    a.replace(a.find(R"({"name": "Leaf"})"), 16, R"({"prefab": "prefabs/deep_b.json"})");
    folder.Write("prefabs/deep_a.json", R"({"root": )" + a + "}");
    const std::string error = LoadBad(R"({"objects": [{"prefab": "prefabs/deep_a.json"}]})");
    EXPECT_FALSE(loaded);
    EXPECT_NE(error.find("objects nested deeper than 100 levels"), std::string::npos) << error;
}

TEST_F(BadData, ADeepTreeBuiltInCodeIsBoundedToo) {
    Json root = {{"name", "Leaf"}};
    // Each pass wraps the tree so far as the only child of a new object, moving it instead of
    // copying it. A tree made this way does not go through ParseJson, so the 256-level limit
    // cannot stop it and the object depth check has to.
    for (int i = 0; i < 2000; ++i) root = Json{{"name", "N"}, {"children", Json::array({std::move(root)})}};
    test::TestRuntime runtime;
    engine::LogCapture log;
    engine::Log::SetQuiet(true);
    EXPECT_FALSE(runtime->LoadSceneFromJson(Json{{"objects", Json::array({std::move(root)})}}, "Deep"));
    engine::Log::SetQuiet(false);
    EXPECT_TRUE(log.Contains("objects nested deeper than 100 levels")) << (log.Lines().empty() ? "" : log.Lines()[0].message);
}

TEST_F(BadData, ExponentialTemplatesStopAtTheObjectBudget) {
    // Fifteen files, each holding ten copies of the next: 10^15 objects unless the budget holds.
    for (int level = 0; level < 15; ++level) {
        std::string children;
        // The last file holds plain objects, which ends the chain; each file before it refers to
        // the next one ten times.
        for (int i = 0; i < 10; ++i)
            children += (i ? ", " : "") + (level == 14 ? std::string(R"({"name": "L"})")
                                                      : R"({"prefab": "prefabs/x)" + std::to_string(level + 1) + R"(.json"})");
        folder.Write("prefabs/x" + std::to_string(level) + ".json", R"({"root": {"name": "X", "children": [)" + children + "]}}");
    }
    // Files x0 to x4 stand for 1 + 10 + 100 + 1000 + 10000 = 11111 objects and x5 would add
    // 100000, so the limit is passed long before the tree is complete. The tree is only 16 objects
    // deep, so the depth limit does not step in first.
    const std::string error = LoadBad(R"({"objects": [{"prefab": "prefabs/x0.json"}]})");
    EXPECT_FALSE(loaded);
    EXPECT_NE(error.find("the load expands to more than 20000 objects (templates included)"), std::string::npos) << error;
}

// --- the other file kinds -----------------------------------------------------------------------

TEST(BadDataFiles, AProjectFileBeyondDoubleRangeIsAnErrorNotAnAbort) {
    struct Case {
        const char* project;
        const char* error;
    };
    // 4294967304 is 2^32 + 8 and would pass as 8 iterations if cut to 32 bits, just as the layer
    // key would turn into 5. A value of 2.5 must be refused, not rounded down to 2.
    const Case cases[] = {
        {R"({"fixedTimestep": 1e400})", "not valid JSON"},
        {R"({"gravity": [0, 1e308]})", "$.gravity[1]: number 1e+308 is out of range (-1000 to 1000)"},
        {R"({"gravity": [0, -9.81], "velocityIterations": 4294967304})", "$.velocityIterations: integer 4294967304 is out of range (1 to 100)"},
        {R"({"positionIterations": 2.5})", "$.positionIterations: expected an integer, found a number"},
        {R"({"layers": {"4294967301": "Wrapped"}})", "expected a layer number 0-31"},
    };
    for (const Case& c : cases) {
        test::AssetFolder folder;
        folder.Write("project.json", c.project);
        engine::LogCapture log;
        engine::Log::SetQuiet(true);
        // The project is read in the constructor, so the capture and the quiet setting have to be
        // in place before this line.
        test::TestRuntime runtime(std::nullopt, folder.root);
        engine::Log::SetQuiet(false);
        // The error shows up as a runtime that is not ok, so the constructor must not let the
        // parser's exception out.
        EXPECT_FALSE(runtime->ok()) << c.project;
        EXPECT_TRUE(log.Contains(c.error, engine::LogLevel::Error))
            << c.project << ": " << (log.Lines().empty() ? "" : log.Lines()[0].message);
    }
}

TEST(BadDataFiles, SoundAndAnimationFilesBeyondDoubleRangeAreErrors) {
    test::AssetFolder folder;
    folder.Write("project.json", "{}");
    folder.Write("sounds/huge.json", R"({"kind": "effect", "seconds": 1e400})");
    folder.Write("anim/clips/huge.json", R"({"length": 1e400})");
    folder.Write("anim/huge.json", R"({"parameters": [], "states": [{"name": "S", "speed": 1e400}]})");
    engine::Log::SetQuiet(true);
    // The synthesizer reads the file by its full path, without an asset database; the loop below
    // loads the same file through one.
    const engine::SynthResult synth = engine::SynthesizeSoundFile(folder.root / "sounds/huge.json");
    engine::Log::SetQuiet(false);
    EXPECT_FALSE(synth.pcm.has_value());
    EXPECT_NE(synth.error.find("not valid JSON"), std::string::npos) << synth.error;
    // The parser's own reason is kept, including the number it failed on, so the author can find
    // the spot.
    EXPECT_NE(synth.error.find("number overflow parsing '1e400'"), std::string::npos) << synth.error;

    engine::AssetDatabase assets(folder.root);
    for (const char* file : {"sounds/huge.json", "anim/clips/huge.json", "anim/huge.json"}) {
        std::string error;
        engine::Log::SetQuiet(true);
        // All three files end in .json, so the kind has to come from the folders in the path.
        const auto kind = engine::AssetDatabase::KindForPath(file);
        ASSERT_TRUE(kind.has_value()) << file;
        EXPECT_EQ(assets.Load(*kind, file, error), nullptr) << file;
        engine::Log::SetQuiet(false);
        EXPECT_NE(error.find("not valid JSON"), std::string::npos) << file << ": " << error;
    }
}

// An empty asset type with a loader of its own, so the failing reader below stays apart from the
// real ones.
class Brittle final : public engine::Asset {};

TEST(BadDataFiles, AReaderThatThrowsIsAnErrorOfItsFile) {
    // Every reader checks before it reads; the asset database still catches one that forgot.
    engine::AssetDatabase::RegisterLoader(typeid(Brittle), "brittle", {".json"},
                                          [](engine::AssetDatabase& db, const std::filesystem::path&, std::string_view relative,
                                             std::string& error) -> std::unique_ptr<engine::Asset> {
                                              auto doc = db.LoadJson(relative, error);
                                              // The document is {}, which parses, so the failure
                                              // comes from at, which throws when the key is
                                              // missing. The exception leaves the loader and has
                                              // to be caught by the database.
                                              if (doc) (void)doc->at("missing");
                                              return nullptr;
                                          });
    test::AssetFolder folder;
    folder.Write("brittle/one.json", "{}");
    engine::AssetDatabase assets(folder.root);
    std::string error;
    // The caller gets null and an error that begins with the file's path, the same as for a loader
    // that reports its own failure.
    EXPECT_EQ(assets.Load<Brittle>("brittle/one.json", error), nullptr);
    EXPECT_NE(error.find("brittle/one.json: cannot be read"), std::string::npos) << error;
}

TEST(JsonRead, ParsesOnlyWhatItCanReadSafely) {
    std::string error;
    // Comments are allowed in the engine's JSON.
    EXPECT_TRUE(engine::ParseJson(R"({"a": [1, 2] /* a note */})", error).has_value()) << error;
    EXPECT_FALSE(engine::ParseJson("[1e400]", error).has_value());
    // The library puts its own tag in front of its messages; ParseJson must not pass that on to
    // the reader.
    EXPECT_EQ(error.find("[json.exception"), std::string::npos) << error;
    EXPECT_FALSE(engine::ParseJson(std::string(300, '[') + std::string(300, ']'), error).has_value());
    EXPECT_EQ(error, "nested deeper than 256 levels");
    // 256 levels are still accepted and 300 are not, so the limit includes 256 itself.
    EXPECT_TRUE(engine::ParseJson(std::string(256, '[') + std::string(256, ']'), error).has_value()) << error;
}

TEST(JsonRead, CutsRepeatedInputWithAMarker) {
    EXPECT_EQ(engine::ShownInput("short"), "short");
    // The first 80 bytes are kept and the rest is only counted: 1000 - 80 = 920. This keeps a huge
    // value from filling the error message.
    const std::string cut = engine::ShownInput(std::string(1000, 'k'));
    EXPECT_EQ(cut, std::string(80, 'k') + "...(920 more bytes)");
}

}  // namespace
