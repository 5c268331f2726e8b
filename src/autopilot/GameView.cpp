/*
 * Turns a JSON dump of the game into the plain GameView that the pilot decides from. From works
 * through the dump section by section, and a later section overwrites what an earlier one set, so
 * their order matters. Entries of the objects list go one at a time through ReadObject, which
 * sorts them by kind. Small helpers put a fallback in place of a missing or wrongly typed field,
 * so a partial dump leaves defaults. Parts names the sections to ask for, and SwapLookAround fills
 * the gaps of a quick view from a fuller one.
 */
#include "autopilot/GameView.h"

#include <cstdlib>
#include <utility>

namespace Ostrel::Autopilot {

namespace {

using Json = nlohmann::ordered_json;

// Drops the height: [4, 1, 9] becomes (4, 9). A position that is not an array of at least three
// entries reads as the origin.
glm::vec2 Ground(const Json& position)
{
    if (!position.is_array() || position.size() < 3) return glm::vec2(0.0f);
    return {position[0].get<float>(), position[2].get<float>()};
}

float Number(const Json& object, const char* key, float fallback = 0.0f)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_number() ? it->get<float>() : fallback;
}

bool Flag(const Json& object, const char* key, bool fallback = false)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

float Counter(const Json& record, const char* name)
{
    const auto it = record.find(name);
    return it != record.end() && it->is_object() ? Number(*it, "count") : 0.0f;
}

// -1 stands for an unknown level, and the pilot takes a negative axe or pick level as a tool not
// bought yet.
int Level(const Json& record, const char* name)
{
    const auto it = record.find(name);
    return it != record.end() && it->is_object() ? static_cast<int>(Number(*it, "level", -1.0f)) : -1;
}

// A string field, or "" (read in place: the pilot reads every object several times a second).
const std::string& Text(const Json& object, const char* key)
{
    // Static because the result is a reference: it must outlive the call. Otherwise the reference
    // points into the dump and lasts only as long as that does.
    static const std::string none;
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get_ref<const std::string&>() : none;
}

void ReadObject(const Json& object, GameView& view)
{
    const std::string& kind = Text(object, "kind");
    const int id = static_cast<int>(Number(object, "id", -1.0f));
    const auto position = object.find("position");
    const glm::vec2 at = position != object.end() ? Ground(*position) : glm::vec2(0.0f);
    if (kind == "resource") {
        // Only an explicit false for "active" or true for "enemy" drops a node. The pilot counts
        // gathering as finished once the node is gone from this list.
        if (Flag(object, "active", true) && !Flag(object, "enemy")) view.nodes.push_back({id, Text(object, "type"), at});
    } else if (kind == "fence" || kind == "tower") {
        GameView::Site site{id, kind == "tower", Flag(object, "builded"), Flag(object, "available"), at, std::nullopt, {}};
        if (const auto pad = object.find("pad"); pad != object.end() && pad->is_array()) site.pad = Ground(*pad);
        // Left empty, this makes the pilot use its own guesses. With any entry, a type not listed
        // counts as 0, so {"wood": 12} asks for no stone.
        if (const auto needs = object.find("needs"); needs != object.end() && needs->is_object())
            for (const auto& [type, count] : needs->items())
                if (count.is_number()) site.needs[type] = count.get<float>();
        view.sites.push_back(site);
    } else if (kind == "zone") {
        view.zones.push_back({id, Flag(object, "unlocked"), at});
    } else if (kind == "convertZone") {
        view.exchanges.push_back({Text(object, "resource"), at});
    } else if (kind == "upgradeZone") {
        view.forge = at;
    } else if (kind == "portal") {
        view.portal = at;
    } else if (kind == "enemy") {
        view.enemies.push_back({id, at});
    } else if (kind == "tutorArrow") {
        view.tutorArrow = at;
        view.tutorStep = static_cast<int>(Number(object, "step", -1.0f));
    }
}

} // namespace

const std::vector<std::string>& GameView::Parts(bool lookAround)
{
    // Not the record: everything the pilot reads of it is on screen (the counters, the forge's
    // levels, the health bar, the clock), and the whole record costs more to build than the rest.
    static const std::vector<std::string> all{"state", "player", "hud", "clock", "objects", "upgrades"};
    // Whatever is left out here must be covered by SwapLookAround, or a quick view would show it
    // as empty.
    static const std::vector<std::string> quick{"state",           "player",         "hud",
                                                "clock",           "objects/enemies", "objects/tutorArrow",
                                                "objects/portal"};
    return lookAround ? all : quick;
}

// Counters, health, clock, enemies, portal and arrow stay put, as both kinds of look read them.
// The exchange goes both ways, so the other view ends up with this one's slow parts.
void GameView::SwapLookAround(GameView& other)
{
    std::swap(nodes, other.nodes);
    std::swap(sites, other.sites);
    std::swap(zones, other.zones);
    std::swap(exchanges, other.exchanges);
    std::swap(forge, other.forge);
    std::swap(prices, other.prices);
    std::swap(armorLevel, other.armorLevel);
    std::swap(swordLevel, other.swordLevel);
    std::swap(axeLevel, other.axeLevel);
    std::swap(pickLevel, other.pickLevel);
}

GameView GameView::From(const nlohmann::ordered_json& dump)
{
    GameView view;
    if (!dump.is_object()) return view;
    if (const auto it = dump.find("state"); it != dump.end() && it->is_string()) view.state = it->get<std::string>();
    // Kept outside the view so that the record's maximum can serve when the player section has
    // none.
    float maxHealth = 0.0f;
    if (const auto it = dump.find("record"); it != dump.end() && it->is_object()) {
        const Json& record = *it;
        view.wood = Counter(record, "woods");
        view.stone = Counter(record, "stones");
        view.gold = Counter(record, "gold");
        view.armorLevel = Level(record, "armor");
        view.swordLevel = Level(record, "sword");
        view.axeLevel = Level(record, "axe");
        view.pickLevel = Level(record, "pick");
        maxHealth = Number(record, "playerMaxHealth", 0.0f);
        view.day = static_cast<int>(Number(record, "day", 0.0f));
    }
    // What the screen shows wins over the record where both are there.
    if (const auto it = dump.find("hud"); it != dump.end() && it->is_object()) {
        // strtof takes the leading number, so "12/20" gives 12. Empty text keeps the record's
        // count, while text with no leading number sets 0.
        for (auto [key, counter] : {std::pair{"wood", &view.wood}, std::pair{"stone", &view.stone}, std::pair{"gold", &view.gold}})
            if (const auto text = it->find(key); text != it->end() && text->is_string() && !text->get_ref<const std::string&>().empty())
                *counter = std::strtof(text->get_ref<const std::string&>().c_str(), nullptr);
    }
    if (const auto it = dump.find("player"); it != dump.end() && it->is_object()) {
        // The contains check must come first, since indexing a const object needs the key to
        // exist. Without a position the pilot sends no input.
        view.hasPlayer = it->contains("position") && (*it)["position"].is_array();
        view.player = Ground(it->value("position", Json()));
        view.alive = Flag(*it, "alive", true);
        maxHealth = Number(*it, "maxHealth", maxHealth);
        // 30 of 120 gives 0.25. With no known maximum the division is skipped and health stays at
        // 1.
        if (maxHealth > 0.0f) view.health = Number(*it, "health", maxHealth) / maxHealth;
    }
    if (const auto it = dump.find("clock"); it != dump.end() && it->is_object()) {
        view.isDay = Flag(*it, "isDay", true);
        view.day = static_cast<int>(Number(*it, "day", static_cast<float>(view.day)));
    }
    if (const auto it = dump.find("upgrades"); it != dump.end() && it->is_object())
        for (auto [kind, level] : {std::pair{"armor", &view.armorLevel}, std::pair{"sword", &view.swordLevel},
                                   std::pair{"axe", &view.axeLevel}, std::pair{"pick", &view.pickLevel}}) {
            const auto entry = it->find(kind);
            if (entry == it->end() || !entry->is_object()) continue;
            // A kind without a price stays out of the map, and the pilot then does not consider it
            // for buying.
            if (const auto price = entry->find("price"); price != entry->end() && price->is_number()) view.prices[kind] = price->get<float>();
            if (const auto shown = entry->find("level"); shown != entry->end() && shown->is_number()) *level = shown->get<int>();
        }
    if (const auto it = dump.find("objects"); it != dump.end() && it->is_array())
        for (const auto& object : *it)
            if (object.is_object()) ReadObject(object, view);
    return view;
}

} // namespace Ostrel::Autopilot
