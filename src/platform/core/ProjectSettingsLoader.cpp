/*
 * Reads the project JSON into a ProjectSettings value and refuses unknown keys, wrong types,
 * repeated tags or layers and unknown layer names with a DataError. LoadProjectSettings parses the
 * file and hands it to a SettingsReader, whose Read starts from the defaults and lets each section
 * present change its own table. Sections are read in a fixed order, not file order, because the
 * ignore lists look layers up by name and need that table filled first.
 */
#include "platform/core/ProjectSettingsLoader.h"

#include "platform/core/Errors.h"
#include "platform/core/JsonFile.h"
#include "platform/reflect/JsonFieldReader.h"

#include <string>

namespace Ostrel::Platform {

using nlohmann::json;

namespace {

class SettingsReader {
public:
    SettingsReader(std::string fileName, std::filesystem::path folder) : fileName(std::move(fileName)), folder(std::move(folder)) {}

    // Missing sections keep their defaults, so {} is a valid file: the one tag "Untagged",
    // "Default" in layer 0 and all mask bits set.
    ProjectSettings Read(const json& document)
    {
        if (!document.is_object()) Fail("", "expected an object");
        for (const auto& [key, value] : document.items()) {
            if (key != "scenes" && key != "tags" && key != "layers" && key != "ignoreCollisions" && key != "ignoreTriggers") {
                Fail(key, "unknown key (a project file has: scenes, tags, layers, ignoreCollisions, ignoreTriggers)");
            }
        }
        ProjectSettings settings;
        if (auto it = document.find("scenes"); it != document.end()) ReadScenes(*it, settings);
        if (auto it = document.find("tags"); it != document.end()) ReadTags(*it, settings);
        if (auto it = document.find("layers"); it != document.end()) ReadLayers(*it, settings);
        if (auto it = document.find("ignoreCollisions"); it != document.end()) {
            // Collisions are mutual, so both rows change. For layers 1 and 3, row 1 loses bit 3
            // (0xFFFFFFF7) and row 3 loses bit 1 (0xFFFFFFFD).
            ReadPairs("ignoreCollisions", *it, settings, [&settings](int a, int b) {
                settings.collisionMask[static_cast<std::size_t>(a)] &= ~(1u << b);
                settings.collisionMask[static_cast<std::size_t>(b)] &= ~(1u << a);
            });
        }
        if (auto it = document.find("ignoreTriggers"); it != document.end()) {
            // One way only: a pair of layers 4 and 2 stops triggers on 4 from seeing 2, while
            // triggers on 2 still see 4.
            ReadPairs("ignoreTriggers", *it, settings, [&settings](int trigger, int other) {
                settings.triggerMask[static_cast<std::size_t>(trigger)] &= ~(1u << other);
            });
        }
        return settings;
    }

private:
    // The position in the list becomes the build index, so a bad entry fails the load instead of
    // being skipped, which would shift later scenes.
    void ReadScenes(const json& list, ProjectSettings& settings)
    {
        if (!list.is_array()) Fail("scenes", "expected a list of scene files, got " + DescribeJson(list));
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string key = "scenes[" + std::to_string(i) + "]";
            if (!list[i].is_string()) Fail(key, "expected a scene file path, got " + DescribeJson(list[i]));
            const std::string path = NormalizeContentPath(list[i].get<std::string>());
            if (path.empty()) Fail(key, DescribeJson(list[i]) + " is not a path inside the asset folder");
            if (!std::filesystem::is_regular_file(folder / path)) Fail(key, "no file " + (folder / path).generic_string());
            settings.scenes.push_back(path);
        }
    }

    void ReadTags(const json& list, ProjectSettings& settings)
    {
        if (!list.is_array()) Fail("tags", "expected a list of tag names, got " + DescribeJson(list));
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string key = "tags[" + std::to_string(i) + "]";
            if (!list[i].is_string() || list[i].get_ref<const std::string&>().empty()) {
                Fail(key, "expected a non-empty tag name, got " + DescribeJson(list[i]));
            }
            const std::string& tag = list[i].get_ref<const std::string&>();
            // Must precede the duplicate test, which would refuse "Untagged" because the default
            // list already holds it.
            if (tag == ProjectSettings::UntaggedTag) continue; // always there
            if (settings.HasTag(tag)) Fail(key, "tag \"" + tag + "\" is listed twice");
            settings.tags.push_back(tag);
        }
    }

    void ReadLayers(const json& list, ProjectSettings& settings)
    {
        // The size limit also keeps the writes to settings.layers[i] inside its 32 slots.
        if (!list.is_array() || list.size() > static_cast<std::size_t>(ProjectSettings::LayerCount)) {
            Fail("layers", "expected a list of at most 32 layer names (\"\" for an unused slot), got " + DescribeJson(list));
        }
        // Clears the default name too. Otherwise a list starting with "Default" would find it in
        // slot 0 and be refused as a duplicate.
        settings.layers = {};
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string key = "layers[" + std::to_string(i) + "]";
            if (!list[i].is_string()) Fail(key, "expected a layer name, got " + DescribeJson(list[i]));
            const std::string& name = list[i].get_ref<const std::string&>();
            // Empty names may repeat and still take up a slot: in ["Default", "", "Player"],
            // "Player" is layer 2.
            if (!name.empty() && settings.LayerIndex(name) >= 0) Fail(key, "layer \"" + name + "\" is listed twice");
            settings.layers[i] = name;
        }
    }

    // Calls apply with the two layer indices of each pair. An empty name is a string but ends as
    // an unknown layer, since LayerIndex skips unnamed slots.
    template <class Apply>
    void ReadPairs(const char* key, const json& list, const ProjectSettings& settings, Apply apply)
    {
        if (!list.is_array()) Fail(key, "expected a list of [layer, layer] pairs, got " + DescribeJson(list));
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string where = std::string(key) + "[" + std::to_string(i) + "]";
            const json& pair = list[i];
            if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
                Fail(where, "expected [\"LayerA\", \"LayerB\"], got " + DescribeJson(pair));
            }
            int indices[2];
            for (int k = 0; k < 2; ++k) {
                const std::string& name = pair[static_cast<std::size_t>(k)].get_ref<const std::string&>();
                indices[k] = settings.LayerIndex(name);
                if (indices[k] < 0) Fail(where, "unknown layer \"" + name + "\"");
            }
            apply(indices[0], indices[1]);
        }
    }

    [[noreturn]] void Fail(const std::string& key, const std::string& problem) const
    {
        throw DataError(fileName + (key.empty() ? "" : ": " + key) + ": " + problem);
    }

    std::string fileName;
    std::filesystem::path folder;
};

} // namespace

ProjectSettings LoadProjectSettings(const std::filesystem::path& file)
{
    const json document = ReadJsonFile(file);
    SettingsReader reader(file.generic_string(), file.parent_path());
    return reader.Read(document);
}

} // namespace Ostrel::Platform
