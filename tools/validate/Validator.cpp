#include "tools/validate/Validator.h"

#include <algorithm>
#include <system_error>

#include "engine/core/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneLoader.h"

namespace tools {
namespace {

using engine::Json;

class Checker {
public:
    Checker(engine::Runtime& runtime, ValidationReport& report) : _runtime(runtime), _report(report) {}

    void Problem(const std::string& text) { _report.problems.push_back(text); }
    void Problems(const std::vector<engine::LoadError>& errors) {
        for (const auto& e : errors) Problem(e.ToString());
    }

    // A document by its shape: {"objects"} a scene, {"root"} a template.
    void CheckDocument(const Json& doc, const std::string& file) {
        engine::LoadContext ctx(_runtime.assets());
        ctx.project = &_runtime.project();
        ctx.file = file;
        if (doc.is_object() && doc.contains("objects")) {
            engine::Scene staging("validate");
            engine::SceneLoader::BuildScene(doc, staging, ctx);
        } else if (doc.is_object() && doc.contains("root")) {
            ctx.prefabStack.push_back(file);
            engine::SceneLoader::BuildPrefab(doc, ctx);
        } else {
            ctx.Error("neither a scene {\"objects\": [...]} nor a template {\"root\": {...}}");
        }
        Problems(ctx.errors);
        ++_report.filesChecked;
    }

    void CheckAsset(const std::string& relative) {
        const auto kind = engine::AssetDatabase::KindForPath(relative);
        if (!kind) return;
        if (*kind == std::type_index(typeid(engine::Prefab))) {
            std::string error;
            auto doc = _runtime.assets().LoadJson(relative, error);
            if (!doc) Problem(error);
            else CheckDocument(*doc, relative);
            return;
        }
        std::string error;
        if (!_runtime.assets().Load(*kind, relative, error)) Problem(relative + ": " + error);
        ++_report.filesChecked;
    }

private:
    engine::Runtime& _runtime;
    ValidationReport& _report;
};

}  // namespace

ValidationReport ValidateAssets(const std::filesystem::path& assetRoot, const std::vector<std::filesystem::path>& files) {
    ValidationReport report;
    engine::RuntimeSettings settings;
    settings.assetRoot = assetRoot;
    engine::Runtime runtime(settings);
    if (!runtime.ok()) report.problems.push_back("project.json cannot be read (see the log)");
    Checker checker(runtime, report);

    if (!files.empty()) {
        for (const auto& file : files) {
            std::string error;
            auto doc = engine::AssetDatabase::ParseJsonFile(file, error);
            if (!doc) {
                checker.Problem(error);
                continue;
            }
            checker.CheckDocument(*doc, file.string());
        }
    } else {
        for (const auto& scene : runtime.project().scenes) {
            std::string error;
            auto doc = runtime.assets().LoadJson(scene.file, error);
            if (!doc) checker.Problem("scene '" + scene.name + "': " + error);
            else checker.CheckDocument(*doc, scene.file);
        }
        std::vector<std::string> relatives;
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(assetRoot, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_regular_file()) relatives.push_back(std::filesystem::relative(it->path(), assetRoot).generic_string());
        }
        std::sort(relatives.begin(), relatives.end());
        for (const auto& relative : relatives) checker.CheckAsset(relative);
    }
    return report;
}

}  // namespace tools
