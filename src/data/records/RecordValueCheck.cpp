/*
 * Finds the first value in a player record that breaks the rule for its type and words it as a
 * field path plus a complaint. FindUnusableValue passes a ValueCheck to the record's Fields, which
 * hands over the fields with their names. Check picks a rule by type and recurses into containers
 * and nested records, lengthening the path on the way. The first failure is stored in problem, and
 * from then on the remaining fields and elements are passed over.
 */
#include "data/records/RecordValueCheck.h"

#include "data/records/PlayerData.h"

#include <cmath>
#include <string_view>

namespace Ostrel {

namespace {

// Walks a record's declaration; stops at the first unusable value.
class ValueCheck {
public:
    explicit ValueCheck(std::string path) : path(std::move(path)) {}

    template <class T>
    void operator()(std::string_view name, T& field, FieldSince = {})
    {
        if (problem) return;
        const std::string key(name);
        Check(field, path.empty() ? key : path + "." + key, key);
    }

    std::optional<std::string> problem;

private:
    template <class T>
    void Check(T& value, const std::string& at, const std::string& name)
    {
        using namespace RecordDetail;
        // The finite test has to come first: NaN < 0 is false, so a NaN would slip through the
        // sign test alone.
        if constexpr (std::is_same_v<T, float>) {
            if (!std::isfinite(value)) Fail(at, "is not a finite number");
            else if (value < 0.0f) Fail(at, "is negative (" + Number(value) + ")");
        } else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::string> || std::is_enum_v<T>) {
        } else if constexpr (std::is_integral_v<T>) {
            // Upgrade levels start at -1 (none bought), the counts at 0.
            const T lowest = name == "level" ? T(-1) : T(0);
            // An integer whose name is not in IsCount passes with any value. A level of -1 passes
            // and -2 fails; a day of -1 fails as "is below 0 (-1)".
            if (IsCount(name) && value < lowest) Fail(at, "is below " + std::to_string(lowest) + " (" + std::to_string(value) + ")");
        } else if constexpr (std::is_same_v<T, glm::vec3>) {
            if (!std::isfinite(value.x) || !std::isfinite(value.y) || !std::isfinite(value.z))
                Fail(at, "is not a finite position");
        } else if constexpr (IsVector<T>::value) {
            // Elements keep the list's own name, so a list is bounded only if that name is in
            // IsCount.
            for (std::size_t i = 0; i < value.size() && !problem; ++i)
                Check(value[i], at + "[" + std::to_string(i) + "]", name);
        } else if constexpr (IsIntMap<T>::value) {
            for (auto& [key, element] : value) {
                if (problem) return;
                Check(element, at + "[" + std::to_string(key) + "]", name);
            }
        } else if constexpr (IsOptional<T>::value || IsShared<T>::value) {
            // An empty optional or pointer counts as usable.
            if (value) Check(*value, at, name);
        } else {
            // The nested check builds its paths from this one, and its problem must be copied back
            // because each ValueCheck holds its own.
            ValueCheck nested(at);
            value.Fields(nested);
            if (nested.problem) problem = nested.problem;
        }
    }

    // Whole numbers that count something (an amount, a day, parts placed): never below zero. Lists of
    // zone ids and days are checked where they are used, against the level.
    static bool IsCount(std::string_view name)
    {
        return name == "day" || name == "towerCount" || name == "fenceCount" || name == "currentResources" ||
               name == "sendedResources" ||
               name == "currentBuildPartIndex" || name == "level";
    }

    static std::string Number(float value)
    {
        std::string text = std::to_string(value);
        // to_string writes a float out in full with six decimals, so the lowest float would take
        // 47 characters.
        return text.size() > 40 ? text.substr(0, 40) + "..." : text;
    }

    void Fail(const std::string& at, const std::string& what) { problem = at + " " + what; }

    std::string path;
};

} // namespace

std::optional<std::string> FindUnusableValue(const PlayerData& record)
{
    ValueCheck check("");
    const_cast<PlayerData&>(record).Fields(check);
    return check.problem;
}

} // namespace Ostrel
