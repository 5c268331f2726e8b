/*
 * Turns a content path into one owned asset with its fields read. Load reduces the path to a
 * normalized key, answers from the map when it can, and otherwise parses the file, creates the
 * object its "type" names, registers it and reads its fields. A field naming another asset comes
 * back into Load through the Resolver, so references load depth-first. The map entry made before
 * the fields are read is what ends a cycle.
 */
#include "platform/core/AssetLibrary.h"

#include "platform/core/JsonFile.h"
#include "platform/reflect/JsonFieldReader.h"

namespace Ostrel::Platform {

class AssetLibrary::Resolver final : public RefResolver {
public:
    explicit Resolver(AssetLibrary& library) : library(library) {}

    Handle Resolve(std::string_view text, const RefTarget& target) override
    {
        if (!text.starts_with(AssetRefPrefix)) {
            throw FieldValueError("an asset can refer only to other assets (\"asset:path\"), got \"" + std::string(text) + "\"");
        }
        Asset& asset = library.Load(text.substr(AssetRefPrefix.size()));
        if (!target.accepts(&asset)) {
            throw FieldValueError("\"" + std::string(text) + "\" is a " + std::string(asset.GetTypeInfo().name) +
                                  ", the field needs a " + std::string(target.typeName));
        }
        // In a cycle this asset may still be having its fields read; its handle is valid from
        // construction, so storing it is enough.
        return asset.GetHandle();
    }

private:
    AssetLibrary& library;
};

AssetLibrary::AssetLibrary(std::filesystem::path root, const TypeRegistry& registry)
    : assetRoot(std::move(root)), types(registry)
{}

AssetLibrary::~AssetLibrary() = default;

std::string AssetLibrary::FileName(std::string_view path) const { return (assetRoot / std::string(path)).generic_string(); }

Asset* AssetLibrary::Find(std::string_view path) const
{
    // A path that normalizes to an empty key gives null here, because Load refuses to store that
    // key.
    const std::string key = NormalizeContentPath(path);
    auto it = assets.find(key);
    return it == assets.end() ? nullptr : it->second.get();
}

Asset& AssetLibrary::Load(std::string_view path)
{
    const std::string key = NormalizeContentPath(path);
    if (key.empty()) {
        throw DataError("asset:" + std::string(path) + ": not a path inside the asset folder " + assetRoot.generic_string());
    }
    // Present while its fields are still being read, so assets that refer to each other resolve.
    if (auto it = assets.find(key); it != assets.end()) return *it->second;

    const std::string file = FileName(key);
    if (!std::filesystem::is_regular_file(assetRoot / key)) throw DataError(file + ": no such asset file");
    const nlohmann::json document = ReadJsonFile(assetRoot / key);
    if (!document.is_object()) throw DataError(file + ": expected an object {\"type\": ..., fields}");
    auto typeIt = document.find("type");
    if (typeIt == document.end() || !typeIt->is_string()) throw DataError(file + ": missing \"type\" (the asset type name)");
    const std::string& typeName = typeIt->get_ref<const std::string&>();
    const TypeInfo* type = types.Find(typeName);
    if (!type) throw DataError(file + ": unknown asset type \"" + typeName + "\"");
    std::unique_ptr<Object> made = type->create();
    auto* asset = dynamic_cast<Asset*>(made.get());
    if (!asset) throw DataError(file + ": \"" + typeName + "\" is not an asset type");
    // The cast succeeded, so ownership moves from the Object pointer to the Asset pointer, with
    // nothing between the two lines that can throw.
    made.release();
    std::unique_ptr<Asset> owned(asset);
    owned->assetPath = key;
    owned->assetName = std::filesystem::path(key).stem().string();

    // Fields either inline or under "fields", never both.
    const auto fieldsIt = document.find("fields");
    // With "fields" present, the object may hold just that and "type", so a size of 3, as with an
    // extra "rate", is refused.
    const bool nested = fieldsIt != document.end();
    if (nested && document.size() > 2) {
        throw DataError(file + ": put the fields either under \"fields\" or beside \"type\", not both");
    }
    // Taken before the move below empties the pointer; the asset itself stays at the same address.
    Asset& ref = *owned;
    assets.emplace(key, std::move(owned));
    try {
        Resolver resolver(*this);
        if (nested) {
            ReadFieldsFromJson(ref, *type, *fieldsIt, file, &resolver);
        } else {
            ReadFieldsFromJson(ref, *type, document, file, &resolver, {"type"});
        }
        // Values that read well one by one but make no game together (a zero rate, an empty list).
        if (type->validate) {
            try {
                type->validate(ref);
            } catch (const DataError& error) {
                throw DataError(file + ": " + error.what());
            }
        }
        ref.OnLoaded(assetRoot / key);
    } catch (...) {
        // Destroying the asset releases its slot, so handles already given out for it resolve to
        // null.
        assets.erase(key);
        throw;
    }
    return ref;
}

} // namespace Ostrel::Platform
