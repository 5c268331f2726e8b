#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Ostrel::Platform {

// The project-wide tables that scene data refers to by name: tags, layers, the scenes by build
// index, and which layers collide or are seen by triggers. Read from assets/project.json.
struct ProjectSettings {
    static constexpr int LayerCount = 32;
    static constexpr std::string_view UntaggedTag = "Untagged";

    std::vector<std::string> scenes;              // asset-relative paths, by build index
    std::vector<std::string> tags{std::string(UntaggedTag)};
    std::array<std::string, LayerCount> layers{"Default"};
    // collisionMask[a] bit b: layers a and b collide (symmetric).
    std::array<std::uint32_t, LayerCount> collisionMask = AllLayers();
    // triggerMask[a] bit b: a trigger on layer a sees colliders on layer b.
    std::array<std::uint32_t, LayerCount> triggerMask = AllLayers();

    bool HasTag(std::string_view tag) const
    {
        for (const auto& t : tags)
            if (t == tag) return true;
        return false;
    }
    // -1 when no layer has that name.
    int LayerIndex(std::string_view name) const
    {
        for (int i = 0; i < LayerCount; ++i)
            if (!layers[static_cast<std::size_t>(i)].empty() && layers[static_cast<std::size_t>(i)] == name) return i;
        return -1;
    }

private:
    static std::array<std::uint32_t, LayerCount> AllLayers()
    {
        std::array<std::uint32_t, LayerCount> all{};
        all.fill(0xFFFFFFFFu);
        return all;
    }
};

} // namespace Ostrel::Platform
