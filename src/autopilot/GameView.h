#pragma once

#include <nlohmann/json.hpp>
#include <glm/glm.hpp>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Ostrel::Autopilot {

// The game as the autopilot sees it: what the state dump exposes and a player could see on screen
// (counters, where things stand, the clock), read into plain values. Positions are on the ground
// plane (x, z). Anything the dump does not have stays empty, so the pilot plays the parts of the
// game that are there.
struct GameView {
    struct Node {
        int id = -1;
        std::string type; // "wood" / "stone"
        glm::vec2 position{0.0f};
    };
    struct Site {
        int id = -1;
        bool tower = false;
        bool built = false;
        bool available = false;
        glm::vec2 position{0.0f};
        std::optional<glm::vec2> pad; // where to stand to build it, when the dump says
        std::map<std::string, float> needs; // what its label still asks ("wood", "stone", "gold"), when shown
        // The pad's side of the site, near its edge: a pad that reaches under a wall (a closed
        // zone's) is still stood on from the open side.
        glm::vec2 standAt() const
        {
            if (!pad || glm::length(*pad - position) < 1e-3f) return pad.value_or(position);
            return position + glm::normalize(*pad - position) * std::min(1.6f, glm::length(*pad - position));
        }
    };
    struct Zone {
        int id = -1;
        bool unlocked = false;
        glm::vec2 position{0.0f};
    };
    struct Exchange {
        std::string resource; // what it takes: "wood" / "stone"
        glm::vec2 position{0.0f};
    };
    struct Enemy {
        int id = -1;
        glm::vec2 position{0.0f};
    };

    std::string state; // the game state's name: "Game", "Finish"...
    glm::vec2 player{0.0f};
    bool hasPlayer = false;
    bool alive = true;
    float health = 1.0f; // share of the maximum, 0..1 (1 when the dump has none)
    float wood = 0.0f, stone = 0.0f, gold = 0.0f;
    int day = 0;
    bool isDay = true;
    int armorLevel = -1, swordLevel = -1, axeLevel = -1, pickLevel = -1;
    // The forge's price of each one's next level ("armor", "sword", "axe", "pick"); absent at MAX
    // or when the dump does not say.
    std::map<std::string, float> prices;

    std::vector<Node> nodes; // standing, ordinary (not enemy) nodes
    std::vector<Site> sites;
    std::vector<Zone> zones;
    std::vector<Exchange> exchanges;
    std::optional<glm::vec2> forge;
    std::optional<glm::vec2> portal;
    std::vector<Enemy> enemies;
    std::optional<glm::vec2> tutorArrow;
    int tutorStep = -1;

    static GameView From(const nlohmann::ordered_json& dump);
    // The parts of the dump From reads: ask the game for these only (GameSession::DumpState).
    // Without `lookAround`, only those that change from moment to moment (the character, the
    // counters, the clock, the enemies, the tutorial's arrow, the portal): the slow ones (the trees
    // and rocks, the building sites, the zones and exchanges, the forge's levels and prices) are
    // looked over less often, like a player glancing at the map, and taken from that look.
    static const std::vector<std::string>& Parts(bool lookAround = true);
    // Swaps the slow parts with another view's (one read with them), for a view read without.
    void SwapLookAround(GameView& other);
    // Whether the slow parts show a level at all (none before it has loaded).
    bool LevelSeen() const { return !nodes.empty() || !sites.empty() || !zones.empty(); }
};

} // namespace Ostrel::Autopilot
