#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/AssetFixture.h"
#include "engine/core/AssetDatabase.h"

namespace {

namespace fs = std::filesystem;
using engine::AssetDatabase;

// A path from data may name a file through links, but never one whose real place is outside assets/,
// however the link is laid (on the file or on a folder on the way), and asking twice changes nothing.
TEST(AssetPathTest, LinksResolveOnlyWhenTheyStayInsideTheFolder) {
    test::AssetFolder assets;
    test::AssetFolder outside;
    assets.Write("sprites/a.svg", "<svg/>");
    outside.Write("secret.svg", "<svg/>");
    fs::create_symlink(assets.root / "sprites/a.svg", assets.root / "sprites/same.svg");
    fs::create_symlink(outside.root / "secret.svg", assets.root / "sprites/secret.svg");
    fs::create_symlink(assets.root / "sprites", assets.root / "alias");
    fs::create_symlink(outside.root, assets.root / "away");
    fs::create_directories(assets.root / "deep");
    fs::create_symlink(outside.root, assets.root / "deep/away");

    const struct {
        const char* path;
        const char* error;  // empty when it resolves
    } cases[] = {
        {"sprites/a.svg", ""},
        {"sprites/same.svg", ""},
        {"alias/a.svg", ""},
        {"alias/same.svg", ""},
        {"sprites/secret.svg", "leads outside"},
        {"away/secret.svg", "leads outside"},
        {"deep/away/secret.svg", "leads outside"},
        {"alias/secret.svg", "leads outside"},
        {"sprites/none.svg", "names no file"},
        {"sprites", "names no file"},
        {"sprites/../away/secret.svg", "'..'"},
    };
    AssetDatabase db(assets.root);
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.path) + (pass ? " (again)" : ""));
            std::string error;
            const auto file = db.Resolve(c.path, error);
            if (*c.error == '\0') {
                ASSERT_TRUE(file.has_value()) << error;
                EXPECT_EQ(*file, assets.root / c.path);
            } else {
                EXPECT_FALSE(file.has_value());
                EXPECT_NE(error.find(c.error), std::string::npos) << error;
            }
        }
    }
}

}  // namespace
