#pragma once
// The game's scene and template registry: scenes by build index, object templates by name.
// Filled by the game's content code (or a test's own), shared read-only by the worlds that use it.

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace engine {

class World;
class GameObject;

class Content {
public:
    using SceneFn = std::function<void(World&)>;
    // Builds the object tree of a template and returns its root.
    using TemplateFn = std::function<GameObject&(World&)>;

    void AddScene(int buildIndex, std::string name, SceneFn build);
    void AddTemplate(std::string name, TemplateFn build);

    const SceneFn* Scene(int buildIndex) const;
    const std::string* SceneName(int buildIndex) const;
    const TemplateFn* Template(std::string_view name) const;

private:
    struct SceneEntry {
        std::string name;
        SceneFn build;
    };
    std::map<int, SceneEntry> scenes_;
    std::map<std::string, TemplateFn, std::less<>> templates_;
};

} // namespace engine
