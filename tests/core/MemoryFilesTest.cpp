/*
 * Checks that templates given to the asset database in memory take precedence over files in its
 * folder, and that each new set replaces the previous one entirely, including what was already
 * loaded from it.
 */
#include <gtest/gtest.h>

#include "core/AssetFixture.h"
#include "engine/core/AssetDatabase.h"

namespace {

using engine::AssetDatabase;
using engine::Prefab;

// The fuzzers hand the loader templates that exist only in memory.
TEST(MemoryFilesTest, HideTheFolderFileAndAreForgottenWhenReplaced) {
    test::AssetFolder folder;
    folder.Write("prefabs/box.json", R"({"root": {"name": "OnDisk"}})");
    AssetDatabase db(folder.root);
    std::string error;
    auto name = [&](const char* path) -> std::string {
        const Prefab* prefab = db.Load<Prefab>(path, error);
        // Folds success and failure into one string, so each check below can compare a name or
        // search the error text.
        return prefab ? (*prefab->data)["root"]["name"].get<std::string>() : "error: " + error;
    };
    EXPECT_EQ(name("prefabs/box.json"), "OnDisk");

    // The box was just loaded from the folder, so that earlier result must be dropped too.
    db.SetMemoryFiles({{"prefabs/box.json", R"({"root": {"name": "InMemory"}})"},
                       {"prefabs/only/here.json", R"({"root": {"name": "Here"}})"}});
    EXPECT_EQ(name("prefabs/box.json"), "InMemory");
    EXPECT_EQ(name("prefabs/only/here.json"), "Here");

    // The new set leaves out the box, which uncovers the folder's file again.
    db.SetMemoryFiles({{"prefabs/only/here.json", "{ not json"}});
    EXPECT_EQ(name("prefabs/box.json"), "OnDisk");
    EXPECT_NE(name("prefabs/only/here.json").find("not valid JSON"), std::string::npos);

    db.SetMemoryFiles({});
    EXPECT_NE(name("prefabs/only/here.json").find("names no file"), std::string::npos);
    // Paths are checked as for files: memory is no way around the rules.
    db.SetMemoryFiles({{"../outside.json", R"({"root": {}})"}});
    EXPECT_NE(name("../outside.json").find("'..'"), std::string::npos);
}

}  // namespace
