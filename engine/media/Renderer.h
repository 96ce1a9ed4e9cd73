#pragma once
// Base of the components that draw an object: the enabled switch and the materials; `material` is the
// first of them.

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/media/Material.h"

namespace engine {

class Renderer : public Component {
public:
    std::vector<std::shared_ptr<Material>> materials;

    std::shared_ptr<Material> material() const { return materials.empty() ? nullptr : materials.front(); }
    void SetMaterial(std::shared_ptr<Material> m) {
        if (materials.empty()) {
            materials.push_back(std::move(m));
        } else {
            materials.front() = std::move(m);
        }
    }
};

} // namespace engine
