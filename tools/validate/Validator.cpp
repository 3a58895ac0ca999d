/*
 * Builds a project's scenes, templates and other assets with the engine's own loaders and gathers
 * what goes wrong as text in one report. ValidateAssets creates a runtime for the asset folder,
 * and the checker uses the scene list and file kind to pick a document build or a plain asset load
 * for each path. Without a file list it checks the project and its scenes first, then walks the
 * folder for the rest. With one, it checks those files, and the project as well if the runtime is
 * not ok. The project has to be loaded first, because its scene list decides which files are
 * scenes.
 */
#include "tools/validate/Validator.h"

#include <algorithm>
#include <optional>
#include <system_error>

#include "engine/core/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/core/Project.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/LoadContext.h"

namespace tools {
namespace {

using engine::Json;

// Holds references only, so the runtime and the report must outlive it. Findings are added to the
// report and checking goes on, so one run can list many problems.
class Checker {
public:
    Checker(engine::Runtime& runtime, ValidationReport& report) : _runtime(runtime), _report(report) {}

    void Problem(const std::string& text) { _report.problems.push_back(text); }
    void Problems(const std::vector<engine::LoadError>& errors) {
        for (const auto& e : errors) Problem(e.ToString());
    }

    enum class Role { Scene, Template, ByShape };

    // A document as what it is used for: a listed scene must be a scene, a file under prefabs/ a
    // template. Only a file from outside the asset folder is judged by its shape.
    void CheckDocument(const Json& doc, const std::string& file, Role role) {
        engine::LoadContext ctx(_runtime.assets());
        ctx.project = &_runtime.project();
        ctx.file = file;
        // An object with "root" and no "objects" is taken as a template; anything else, including
        // a document with both, is built as a scene.
        if (role == Role::ByShape)
            role = doc.is_object() && doc.contains("root") && !doc.contains("objects") ? Role::Template : Role::Scene;
        if (role == Role::Scene) {
            // The scene is a local that is dropped after the build; only the errors collected in
            // ctx are kept.
            engine::Scene staging("validate");
            engine::SceneLoader::BuildScene(doc, staging, ctx);
        } else {
            ctx.prefabStack.push_back(file);
            engine::SceneLoader::BuildPrefab(doc, ctx);
        }
        Problems(ctx.errors);
        ++_report.filesChecked;
    }

    // The project as the game uses it: its settings, and a scene list whose every entry is a scene.
    void CheckProject() {
        std::string error;
        // Without loaded settings there is no scene list to go through, so the check stops at this
        // one problem.
        if (!engine::Project::Load(_runtime.assets(), error)) {
            Problem(error);
            return;
        }
        const auto& scenes = _runtime.project().scenes;
        if (scenes.empty()) Problem("project.json: $.scenes: the scene list is empty, so the game has no scene to start");
        for (size_t i = 0; i < scenes.size(); ++i) {
            const engine::SceneEntry& scene = scenes[i];
            auto doc = _runtime.assets().LoadJson(scene.file, error);
            if (!doc) {
                Problem("project.json: $.scenes[" + std::to_string(i) + "]: scene '" + scene.name + "': " + error);
                continue;
            }
            // A template in the scene list is reported here and still built as a scene, so both
            // kinds of mistake show up in one run.
            if (engine::AssetDatabase::KindForPath(scene.file) == std::type_index(typeid(engine::Prefab)))
                Problem("project.json: $.scenes[" + std::to_string(i) + "]: scene '" + scene.name + "' is the template '" +
                        scene.file + "'");
            CheckDocument(*doc, scene.file, Role::Scene);
        }
    }

    // Compares text exactly, so the path must be relative to the asset folder and use forward
    // slashes, as generic_string gives it.
    bool IsListedScene(const std::string& relative) const {
        for (const auto& scene : _runtime.project().scenes)
            if (scene.file == relative) return true;
        return false;
    }

    void CheckAsset(const std::string& relative) {
        if (relative == "project.json") {
            CheckProject();
            return;
        }
        // The scene list outranks the file kind: a listed file is checked as a scene even if its
        // path marks it as a template.
        const bool scene = IsListedScene(relative);
        const auto kind = engine::AssetDatabase::KindForPath(relative);
        if (scene || (kind && *kind == std::type_index(typeid(engine::Prefab)))) {
            std::string error;
            auto doc = _runtime.assets().LoadJson(relative, error);
            if (!doc) Problem(error);
            else CheckDocument(*doc, relative, scene ? Role::Scene : Role::Template);
            return;
        }
        // A file of no known kind is passed over without a problem and is not counted.
        if (!kind) return;
        std::string error;
        if (!_runtime.assets().Load(*kind, relative, error)) Problem(relative + ": " + error);
        ++_report.filesChecked;
    }

private:
    engine::Runtime& _runtime;
    ValidationReport& _report;
};

// The path of a file inside the asset folder, or nothing for a file elsewhere.
std::optional<std::string> InsideAssets(const std::filesystem::path& file, const std::filesystem::path& root) {
    std::error_code ec;
    const auto canonicalRoot = std::filesystem::weakly_canonical(root, ec);
    const auto canonicalFile = std::filesystem::weakly_canonical(file, ec);
    if (ec) return std::nullopt;
    const auto relative = canonicalFile.lexically_relative(canonicalRoot);
    // A path that must climb out starts with "..": for root /game/assets, /game/other/a.json
    // becomes ../other/a.json and counts as outside. An empty result means no relative path
    // exists, such as between two drives.
    if (relative.empty() || *relative.begin() == "..") return std::nullopt;
    return relative.generic_string();
}

}  // namespace

ValidationReport ValidateAssets(const std::filesystem::path& assetRoot, const std::vector<std::filesystem::path>& files) {
    ValidationReport report;
    engine::RuntimeSettings settings;
    settings.assetRoot = assetRoot;
    engine::Runtime runtime(settings);
    Checker checker(runtime, report);

    if (!files.empty()) {
        if (!runtime.ok()) checker.CheckProject();
        for (const auto& file : files) {
            if (auto relative = InsideAssets(file, assetRoot)) {
                checker.CheckAsset(*relative);
                continue;
            }
            std::string error;
            auto doc = engine::AssetDatabase::ParseJsonFile(file, error);
            if (!doc) {
                checker.Problem(error);
                continue;
            }
            checker.CheckDocument(*doc, file.string(), Checker::Role::ByShape);
        }
    } else {
        checker.CheckProject();
        std::vector<std::string> relatives;
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(assetRoot, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_regular_file()) relatives.push_back(std::filesystem::relative(it->path(), assetRoot).generic_string());
        }
        // Directory order is unspecified, so sorting keeps the report in the same order from run
        // to run.
        std::sort(relatives.begin(), relatives.end());
        // CheckProject has already covered these files, and checking them again would report their
        // problems twice.
        for (const auto& relative : relatives)
            if (relative != "project.json" && !checker.IsListedScene(relative)) checker.CheckAsset(relative);
    }
    return report;
}

}  // namespace tools
