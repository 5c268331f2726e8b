/*
 * Fills an object's declared fields from a JSON object and reports the first problem as a
 * DataError that names the exact field. The type's own field visit drives the reading: each
 * visited field asks Take for its node, checks the JSON type and range, and assigns the value.
 * Scopes track the JSON object whose keys are being read, and segments track the path for
 * messages. Fields are assigned as they are visited, so an error leaves the earlier ones already
 * changed. Once an object's fields are visited, keys that no field asked for are rejected.
 */
#include "platform/reflect/JsonFieldReader.h"

#include "platform/reflect/FieldPathText.h"
#include "platform/core/Errors.h"
#include "platform/core/Transform.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace Ostrel::Platform {

using nlohmann::json;

// Cuts the dumped text at 80 bytes and adds "...", so a large wrong value does not flood the
// message.
std::string DescribeJson(const json& value)
{
    std::string text = value.dump();
    constexpr std::size_t MaxLength = 80;
    if (text.size() > MaxLength) text = text.substr(0, MaxLength) + "...";
    return text;
}

namespace {

// Holds the state of one read. The scope and segment stacks are not unwound when Fail throws, so a
// reader is used for a single ReadObject call and then dropped.
class JsonReader final : public FieldVisitor {
public:
    JsonReader(std::string_view where, std::string_view typeName, RefResolver* resolver)
        : where(where), typeName(typeName), resolver(resolver)
    {}

    void ReadObject(Object& object, const TypeInfo& type, const json& fields, std::initializer_list<std::string_view> reserved)
    {
        if (!fields.is_object()) Fail("expected an object of fields, got " + DescribeJson(fields));
        // The scope has to be in place before the visit, because Take looks names up in the top
        // scope, and has to stay until CheckUnknownKeys has compared its keys with the names the
        // visit recorded.
        scopes.push_back(Scope{&fields, {}});
        type.visitFields(object, *this);
        CheckUnknownKeys(reserved);
        scopes.pop_back();
    }

    void Field(std::string_view name, bool& value) override
    {
        if (const json* node = Take(name)) {
            if (!node->is_boolean()) Fail(name, "expected true or false, got " + DescribeJson(*node));
            value = node->get<bool>();
        }
    }
    void Field(std::string_view name, int& value) override { ReadInteger(name, value); }
    void Field(std::string_view name, unsigned& value) override { ReadInteger(name, value); }
    void Field(std::string_view name, std::int64_t& value) override { ReadInteger(name, value); }
    void Field(std::string_view name, float& value) override
    {
        if (const json* node = Take(name)) value = FloatOf(name, *node, *node);
    }
    void Field(std::string_view name, double& value) override
    {
        if (const json* node = Take(name)) value = Number(name, *node);
    }
    void Field(std::string_view name, std::string& value) override
    {
        if (const json* node = Take(name)) {
            if (!node->is_string()) Fail(name, "expected a string, got " + DescribeJson(*node));
            value = node->get<std::string>();
        }
    }
    void Field(std::string_view name, glm::vec2& value) override { ReadVector(name, &value.x, 2, "[x, y]"); }
    void Field(std::string_view name, glm::vec3& value) override { ReadVector(name, &value.x, 3, "[x, y, z]"); }
    void Field(std::string_view name, glm::vec4& value) override { ReadVector(name, &value.x, 4, "[x, y, z, w]"); }
    void Field(std::string_view name, glm::quat& value) override
    {
        // Read into a temporary so the quaternion is assigned only after all three angles have
        // passed; an absent key leaves it as it was.
        glm::vec3 euler(0.0f);
        if (ReadVector(name, &euler.x, 3, "Euler angles in degrees [x, y, z]")) value = EulerToQuat(euler);
    }
    void Field(std::string_view name, Color& value) override
    {
        const json* node = Take(name);
        if (!node) return;
        if (!node->is_array() || (node->size() != 3 && node->size() != 4)) {
            Fail(name, "expected a colour [r, g, b] or [r, g, b, a], got " + DescribeJson(*node));
        }
        // Alpha starts at 1, so [0.2, 0.4, 0.6] gives an opaque colour.
        float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        for (std::size_t i = 0; i < node->size(); ++i) channels[i] = FloatOf(name, (*node)[i], *node);
        value = Color(channels[0], channels[1], channels[2], channels[3]);
    }
    void Enum(std::string_view name, int& value, const EnumInfo& info) override
    {
        const json* node = Take(name);
        if (!node) return;
        // Names are accepted only for enums that have them; for other enums a string falls through
        // to the integer check and fails there.
        if (info.count > 0 && node->is_string()) {
            const int found = info.ValueOf(node->get<std::string>());
            if (found < 0) Fail(name, "expected one of " + EnumNamesText(info) + ", got " + DescribeJson(*node));
            value = found;
            return;
        }
        if (!node->is_number_integer()) {
            Fail(name, info.count > 0 ? "expected one of " + EnumNamesText(info) + ", got " + DescribeJson(*node)
                                      : "expected an integer, got " + DescribeJson(*node));
        }
        const std::int64_t number = node->get<std::int64_t>();
        // Values of a named enum run from 0 to count - 1, so with three names 2 is accepted and 3
        // is an error.
        if (info.count > 0 && (number < 0 || number >= info.count)) {
            Fail(name, "expected one of " + EnumNamesText(info) + ", got " + DescribeJson(*node));
        }
        // Named enums have already passed the narrower check above, so this one matters for enums
        // without names.
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
            Fail(name, DescribeJson(*node) + " is out of range");
        }
        value = static_cast<int>(number);
    }
    void Reference(std::string_view name, RefBase& ref, const RefTarget& target) override
    {
        const json* node = Take(name);
        if (!node) return;
        // An explicit null clears the reference, whereas an absent key keeps the current target.
        if (node->is_null()) {
            RefAccess::Set(ref, Handle{});
            return;
        }
        if (!node->is_string()) Fail(name, "expected a reference (a path text or null), got " + DescribeJson(*node));
        // Checked after null, so clearing a reference works without a resolver.
        if (!resolver) Fail(name, "references cannot be read here");
        try {
            // The resolver knows nothing of the field being read; its FieldValueError is rethrown
            // below as a DataError with the file and field path added.
            RefAccess::Set(ref, resolver->Resolve(node->get_ref<const std::string&>(), target));
        } catch (const FieldValueError& error) {
            Fail(name, error.what());
        }
    }
    void Array(std::string_view name, ArrayField& array) override
    {
        const json* node = Take(name);
        if (!node) return;
        if (!node->is_array()) Fail(name, "expected a list, got " + DescribeJson(*node));
        // The list takes the length of the JSON list, but elements that already exist are not
        // reset. A struct element therefore keeps its current value for any key its JSON object
        // leaves out.
        array.Resize(node->size());
        // Entered after the type check, since Fail(name) adds the name to the path itself and
        // would otherwise show it twice.
        EnterNamed(name);
        for (std::size_t i = 0; i < node->size(); ++i) {
            pendingElement = &(*node)[i];
            // Gives paths such as "costs[2]" for errors inside the third element.
            segments.push_back(Segment{{}, Bracketed(std::to_string(i)), true});
            array.VisitElement(i, *this);
            segments.pop_back();
        }
        pendingElement = nullptr;
        LeaveNamed(name);
    }
    void Map(std::string_view name, MapField& map) override
    {
        const json* node = Take(name);
        if (!node) return;
        if (!node->is_object()) Fail(name, "expected an object keyed by number or name, got " + DescribeJson(*node));
        // Unlike a list, a map is emptied first, so entries missing from the JSON are gone and
        // each value starts from its default.
        map.Clear();
        const EnumInfo* keyNames = map.KeyEnum();
        EnterNamed(name);
        for (const auto& [keyText, value] : node->items()) {
            // Pushed before the key is parsed, so a bad key shows up in the path of its own error
            // message.
            segments.push_back(Segment{{}, Bracketed(keyText), true});
            const int key = ParseKey(keyText, keyNames);
            pendingElement = &value;
            map.VisitValue(key, *this);
            segments.pop_back();
        }
        pendingElement = nullptr;
        LeaveNamed(name);
    }
    void Struct(std::string_view name, StructField& value) override
    {
        const json* node = Take(name);
        if (!node) return;
        if (!node->is_object()) Fail(name, "expected an object, got " + DescribeJson(*node));
        EnterNamed(name);
        // Nested fields are looked up in this struct's JSON object. The scope is popped after the
        // unknown-key check, and the enclosing object's scope is then on top again.
        scopes.push_back(Scope{node, {}});
        value.VisitFields(*this);
        // Reserved keys apply to the outermost object alone; a nested struct has none.
        CheckUnknownKeys({});
        scopes.pop_back();
        LeaveNamed(name);
    }

private:
    // One JSON object being read. The views in `declared` must stay valid until the unknown-key
    // check, which holds for names given as literals in Fields declarations.
    struct Scope {
        const json* object;
        std::vector<std::string_view> declared; // the names the type visited, for unknown-key messages
    };
    // One step of the path in error messages: a field name, joined with a dot, or an already
    // bracketed index, appended as it is. The index owns its text because it is built on the fly.
    struct Segment {
        std::string_view name;
        std::string index;
        bool isIndex;
    };

    // An unnamed list element or map value adds only its index to the path.
    void EnterNamed(std::string_view name)
    {
        if (!name.empty()) segments.push_back(Segment{name, {}, false});
    }
    void LeaveNamed(std::string_view name)
    {
        if (!name.empty()) segments.pop_back();
    }

    // The node for a field: the element being visited (unnamed) or the key of the current object.
    const json* Take(std::string_view name)
    {
        if (name.empty()) {
            // Handed out once and cleared, so an element cannot be read a second time by a later
            // unnamed visit.
            const json* element = pendingElement;
            pendingElement = nullptr;
            return element;
        }
        Scope& scope = scopes.back();
        // Recorded even when the key is absent, so the list of known fields in an error message is
        // complete.
        scope.declared.push_back(name);
        auto it = scope.object->find(name);
        // Null means the key is absent and the field keeps its value. A JSON null that is present
        // comes back as a node, and most field types reject it.
        return it == scope.object->end() ? nullptr : &*it;
    }

    template <class I>
    void ReadInteger(std::string_view name, I& value)
    {
        const json* node = Take(name);
        if (!node) return;
        if (!node->is_number_integer()) Fail(name, "expected an integer, got " + DescribeJson(*node));
        bool fits;
        // The library stores unsigned and signed integers separately, so each is compared in its
        // own 64-bit type before narrowing. For an int field 3000000000 exceeds 2147483647 and
        // fails; for an unsigned field -1 is below the minimum 0 and fails.
        if (node->is_number_unsigned()) {
            const auto number = node->get<std::uint64_t>();
            fits = number <= static_cast<std::uint64_t>(std::numeric_limits<I>::max());
            if (fits) value = static_cast<I>(number);
        } else {
            const auto number = node->get<std::int64_t>();
            fits = number >= static_cast<std::int64_t>(std::numeric_limits<I>::min()) &&
                   (number < 0 || static_cast<std::uint64_t>(number) <= static_cast<std::uint64_t>(std::numeric_limits<I>::max()));
            if (fits) value = static_cast<I>(number);
        }
        if (!fits) Fail(name, DescribeJson(*node) + " is out of range");
    }

    double Number(std::string_view name, const json& node)
    {
        if (!node.is_number()) Fail(name, "expected a number, got " + DescribeJson(node));
        return node.get<double>();
    }

    // `whole` is what the message quotes (the vector a component belongs to).
    float FloatOf(std::string_view name, const json& node, const json& whole)
    {
        const double number = Number(name, node);
        // Written as a negated comparison so that NaN, which compares false with everything, is
        // rejected too. A number such as 1e39 fits a double but not a float and fails here.
        if (!(std::abs(number) <= static_cast<double>(std::numeric_limits<float>::max())))
            Fail(name, DescribeJson(whole) + " is out of range for a float");
        return static_cast<float>(number);
    }

    // Returns false when the key is absent, leaving `out` untouched. The length must match `count`
    // exactly, and `shape` is the wording shown to the user.
    bool ReadVector(std::string_view name, float* out, std::size_t count, const char* shape)
    {
        const json* node = Take(name);
        if (!node) return false;
        if (!node->is_array() || node->size() != count) {
            Fail(name, std::string("expected ") + shape + ", got " + DescribeJson(*node));
        }
        for (std::size_t i = 0; i < count; ++i) {
            const json& part = (*node)[i];
            // Tested here although FloatOf checks as well, so the message shows the expected shape
            // and the whole list instead of one bad part.
            if (!part.is_number()) Fail(name, std::string("expected ") + shape + ", got " + DescribeJson(*node));
            out[i] = FloatOf(name, part, *node);
        }
        return true;
    }

    int ParseKey(const std::string& text, const EnumInfo* names)
    {
        // Names are tried first, then a plain number, which matches how JsonDumper writes keys: by
        // name where there is one, by number otherwise.
        if (names && names->count > 0) {
            const int found = names->ValueOf(text);
            if (found >= 0) return found;
        }
        int key = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), key);
        // The whole text must be consumed, so "12" gives 12 while "12a" and an empty key fail.
        if (error != std::errc() || end != text.data() + text.size()) {
            Fail({}, names && names->count > 0 ? "expected a key among " + EnumNamesText(*names) + " or a number"
                                               : std::string("expected a number as key"));
        }
        return key;
    }

    void CheckUnknownKeys(std::initializer_list<std::string_view> reserved)
    {
        const Scope& scope = scopes.back();
        for (const auto& [key, value] : scope.object->items()) {
            bool known = false;
            // Either list makes a key known: the names the caller reads itself or the names the
            // visit asked for.
            for (std::string_view r : reserved) known = known || r == key;
            for (std::string_view d : scope.declared) known = known || d == key;
            if (known) continue;
            std::string list;
            for (std::string_view d : scope.declared) {
                if (!list.empty()) list += ", ";
                list += d;
            }
            Fail(key, "unknown field" + (list.empty() ? std::string(" (the type declares none)") : " (known: " + list + ")"));
        }
    }

    static std::string EnumNamesText(const EnumInfo& info)
    {
        std::string text;
        for (int i = 0; i < info.count; ++i) {
            if (i > 0) text += ", ";
            text += '"';
            text += info.names[i];
            text += '"';
        }
        return text;
    }

    // Joins the type name, the open segments and the failing field. Inside element 2 of `waves`, a
    // bad `count` of type Spawner reads "Spawner.waves[2].count". An empty `last` means the
    // segments already name the culprit.
    std::string FieldPath(std::string_view last) const
    {
        std::string path(typeName);
        for (const Segment& s : segments) {
            if (s.isIndex) {
                path += s.index;
            } else {
                path += '.';
                path += s.name;
            }
        }
        if (!last.empty()) {
            path += '.';
            path += last;
        }
        return path;
    }

    [[noreturn]] void Fail(std::string_view field, const std::string& problem) const
    {
        throw DataError(std::string(where) + ": " + FieldPath(field) + ": " + problem);
    }
    [[noreturn]] void Fail(const std::string& problem) const { Fail(std::string_view{}, problem); }

    // Views into the caller's text and the type's name; both must outlive the reader, which holds
    // since it lives within one ReadFieldsFromJson call.
    std::string_view where;
    std::string_view typeName;
    RefResolver* resolver;
    std::vector<Scope> scopes;
    std::vector<Segment> segments;
    // The element or map value about to be visited, set by Array and Map just before the visit and
    // taken by the next unnamed Take. A nested container takes it before setting its own, so one
    // pointer is enough for any depth.
    const json* pendingElement = nullptr;
};

} // namespace

void ReadFieldsFromJson(Object& object, const TypeInfo& type, const json& fields, std::string_view where,
                        RefResolver* resolver, std::initializer_list<std::string_view> reserved)
{
    JsonReader reader(where, type.name, resolver);
    reader.ReadObject(object, type, fields, reserved);
}

} // namespace Ostrel::Platform
