// The validator judges each file by what the project uses it for, and its verdict matches what
// the game would do with the same files.
#include <gtest/gtest.h>

#include <string>

#include "core/AssetFixture.h"
#include "engine/core/Log.h"
#include "tools/validate/Validator.h"

namespace {

// scenes/main.json gets its role as a scene from this list; prefabs/box.json is not mentioned
// here.
const char* kProject = R"({"scenes": [{"name": "Main", "file": "scenes/main.json"}],
                           "layers": {"0": "Default", "8": "Player"}})";

class Validate : public ::testing::Test {
protected:
    // Writes a small project that passes. gtest makes a new fixture for each test, so a test can
    // overwrite one file and know that the problems come from that change.
    Validate() {
        folder.Write("project.json", kProject);
        folder.Write("scenes/main.json", R"({"objects": [{"name": "A"}]})");
        folder.Write("prefabs/box.json", R"({"root": {"name": "Box", "components": [{"type": "Fields"}],
            "children": [{"name": "K0"}, {"name": "K1"}, {"name": "K2"}]}})");
    }
    // Log output is held back while the validator works, as the tests read the problems from the
    // report.
    tools::ValidationReport Run(const std::vector<std::filesystem::path>& files = {}) {
        engine::Log::SetQuiet(true);
        tools::ValidationReport report = tools::ValidateAssets(folder.root, files);
        engine::Log::SetQuiet(false);
        return report;
    }
    // Each problem ends with a newline, so a search text that ends in one also proves that nothing
    // follows the message.
    static std::string All(const tools::ValidationReport& report) {
        std::string all;
        for (const auto& p : report.problems) all += p + "\n";
        return all;
    }
    // The report holds a problem with this text, and nothing else.
    static void ExpectOnly(const tools::ValidationReport& report, const std::string& text) {
        // The ASSERT leaves only this helper, not the calling test, but it keeps problems[0] from
        // being read when the list is empty.
        ASSERT_EQ(report.problems.size(), 1u) << All(report);
        EXPECT_NE(report.problems[0].find(text), std::string::npos) << All(report);
    }
    test::AssetFolder folder;
};

TEST_F(Validate, ShippedShapeOfAGoodFolderHasNoProblems) {
    const auto report = Run();
    EXPECT_TRUE(report.ok()) << All(report);
    EXPECT_EQ(report.filesChecked, 2);
}

TEST_F(Validate, ATemplateListedAsASceneIsAnError) {
    folder.Write("project.json", R"({"scenes": [{"name": "Main", "file": "prefabs/box.json"}]})");
    const auto report = Run();
    EXPECT_FALSE(report.ok());
    const std::string all = All(report);
    // The mistake is reported twice: at the list entry that names the file, and in the file
    // itself, which has a root where a scene needs objects.
    EXPECT_NE(all.find("project.json: $.scenes[0]: scene 'Main' is the template 'prefabs/box.json'"), std::string::npos) << all;
    EXPECT_NE(all.find("prefabs/box.json: $: a scene file holds {\"objects\": [...]}"), std::string::npos) << all;
}

TEST_F(Validate, ASceneFileGivenByNameIsJudgedAsTheSceneItIsListedAs) {
    folder.Write("scenes/main.json", R"({"root": {"name": "Looks Like A Template"}})");
    // Only the scene is named, yet its verdict depends on project.json: the root would suit a
    // template, but the list says it is a scene.
    const auto report = Run({folder.root / "scenes/main.json"});
    ExpectOnly(report, "scenes/main.json: $: a scene file holds {\"objects\": [...]}");
}

TEST_F(Validate, AnEmptySceneListIsAnError) {
    folder.Write("project.json", R"({"scenes": []})");
    ExpectOnly(Run(), "project.json: $.scenes: the scene list is empty");
}

TEST_F(Validate, ABrokenProjectFileIsNamedWithItsProblem) {
    // 1e400 is beyond the largest double, about 1.8e308, so the parse itself must fail, whatever
    // else the file holds.
    folder.Write("project.json", R"({"scenes": [], "fixedTimestep": 1e400})");
    const auto report = Run();
    EXPECT_FALSE(report.ok());
    EXPECT_NE(All(report).find("project.json: not valid JSON (number overflow parsing '1e400')"), std::string::npos)
        << All(report);
}

TEST_F(Validate, ErrorsOfAnInstanceNameTheInstancesOwnPath) {
    folder.Write("scenes/main.json", R"({"objects": [{"prefab": "prefabs/box.json", "layer": "Water", "position": [0, 1e9]}]})");
    const auto report = Run();
    // Both bad values are set on the instance in the scene, so the paths start at its $.objects[0]
    // and not in the template's file.
    EXPECT_EQ(report.problems.size(), 2u) << All(report);
    EXPECT_NE(All(report).find("scenes/main.json: $.objects[0].layer: unknown layer 'Water'\n"), std::string::npos)
        << All(report);
    EXPECT_NE(All(report).find("scenes/main.json: $.objects[0].position[1]: number 1000000000.0 is out of range"),
              std::string::npos)
        << All(report);
}

TEST_F(Validate, AReferenceThroughADuplicateNameIsAmbiguous) {
    // Only the second Dup has a child K, but the name Dup already matches 2 objects, so the path
    // is refused rather than tried on each.
    folder.Write("scenes/main.json", R"({"objects": [
        {"name": "Dup"}, {"name": "Dup", "children": [{"name": "K"}]},
        {"name": "User", "components": [{"type": "Fields", "target": {"ref": "Dup/K"}}]}]})");
    ExpectOnly(Run(), "$.objects[2].components[0].target: dangling reference: 'Dup/K' is ambiguous: "
                      "2 objects there are named 'Dup'");
}

TEST_F(Validate, TwoOverridesOfOneListAreCheckedWithoutHarm) {
    // The first list has one entry, which dangles, and the second replaces it with eight good
    // ones. onPlain is likewise set twice; the value that stays comes from the fourth override, so
    // the problem names index 3.
    folder.Write("scenes/main.json", R"({"objects": [{"prefab": "prefabs/box.json", "overrides": [
        {"path": ".", "component": "Fields", "fields": {"list": [{"ref": "Box/Nope"}]}},
        {"path": ".", "component": "Fields", "fields": {"list": [{"ref": "Box/K0"}, {"ref": "Box/K1"}, {"ref": "Box/K2"},
            {"ref": "Box/K0"}, {"ref": "Box/K1"}, {"ref": "Box/K2"}, {"ref": "Box/K0"}, {"ref": "Box/K1"}]}},
        {"path": ".", "component": "Fields", "fields": {"onPlain": [
            {"target": "Box", "component": "Fields", "method": "TakeFlavour", "arg": "Sour"},
            {"target": "Box/K0", "method": "SetActive", "arg": false}]}},
        {"path": ".", "component": "Fields", "fields": {"onPlain": [{"target": "Box/Gone", "method": "SetActive", "arg": true}]}}
    ]}]})");
    // Only the last value of each field is checked: the dangling call of the last list is the one problem.
    ExpectOnly(Run(), "$.objects[0].overrides[3].fields.onPlain[0]: dangling reference: no object at 'Box/Gone'");
}

TEST_F(Validate, InputRepeatedInAProblemIsCut) {
    const std::string key(1 << 20, 'k');
    folder.Write("scenes/main.json", R"({"objects": [{"name": "A", ")" + key + R"(": 1}]})");
    const auto report = Run();
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_LT(report.problems[0].size(), 300u);
    // The key is 1 << 20 = 1048576 bytes long; 80 are kept, which leaves 1048496 for the note.
    EXPECT_NE(report.problems[0].find("unknown object key '" + std::string(80, 'k') + "...(1048496 more bytes)'"),
              std::string::npos)
        << report.problems[0].substr(0, 300);
}

TEST(LogLines, AreCutWhateverTheyQuote) {
    engine::LogCapture log;
    // Quiet is on, yet the capture must still receive the line.
    engine::Log::SetQuiet(true);
    engine::Log::Error("unknown thing '" + std::string(1 << 20, 'x') + "'");
    engine::Log::SetQuiet(false);
    ASSERT_EQ(log.Lines().size(), 1u);
    // The extra 40 bytes leave room for the note that tells how much was cut.
    EXPECT_LE(log.Lines()[0].message.size(), engine::Log::kMaxLineBytes + 40);
    EXPECT_NE(log.Lines()[0].message.find("more bytes)"), std::string::npos);
}

}  // namespace
