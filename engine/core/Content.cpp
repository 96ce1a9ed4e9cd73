/*
 * Stores scene and template builders and looks them up, giving null for an unknown key. Adding
 * under an existing key replaces the entry. The returned pointers lead into map nodes, so adding
 * other entries leaves them valid.
 */
#include "engine/core/Content.h"

namespace engine {

void Content::AddScene(int buildIndex, std::string name, SceneFn build) {
    scenes_[buildIndex] = {std::move(name), std::move(build)};
}

void Content::AddTemplate(std::string name, TemplateFn build) {
    templates_[std::move(name)] = std::move(build);
}

const Content::SceneFn* Content::Scene(int buildIndex) const {
    auto it = scenes_.find(buildIndex);
    return it == scenes_.end() ? nullptr : &it->second.build;
}

const std::string* Content::SceneName(int buildIndex) const {
    auto it = scenes_.find(buildIndex);
    return it == scenes_.end() ? nullptr : &it->second.name;
}

const Content::TemplateFn* Content::Template(std::string_view name) const {
    auto it = templates_.find(name);
    return it == templates_.end() ? nullptr : &it->second;
}

} // namespace engine
