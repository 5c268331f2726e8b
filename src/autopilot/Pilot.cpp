#include "autopilot/Pilot.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <sstream>

namespace Ostrel::Autopilot {

namespace {

using Platform::InputEvent;

// What the pilot carries to a site before it goes: enough for a few trips, not a whole day's work.
// When the site's label is not in the dump, these stand in for what it asks.
constexpr float TripLoad = 15.0f;
constexpr float FenceLoad = 15.0f;
constexpr float TowerWood = 10.0f, TowerStone = 10.0f, TowerGold = 5.0f;
// Conversion keeps a reserve for the next site and needs enough to make an offer worth it.
// Spare stone or wood (beyond what the site asks) worth a trip to the exchange.
constexpr float SpareStone = 10.0f, SpareWood = 20.0f;
// Stone or wood held beyond these is surplus, half of it worth turning into gold for an upgrade.
constexpr float StoneSurplus = 40.0f, WoodSurplus = 60.0f;
constexpr int HalfOffer = 1, WholeOffer = 2;
constexpr float ChaseRange = 15.0f;
constexpr float DefendRange = 6.0f; // an enemy this close to a standing building is attacking it
constexpr float HurtShare = 0.35f, HealedShare = 0.8f;
constexpr float GatherStandOff = 1.3f; // metres short of a node's centre: the tool reaches it
constexpr float Arrived = 0.8f;
constexpr double GiveUpWalking = 40.0;
constexpr double GiveUpGathering = 30.0;
constexpr double SiteStopsTaking = 3.0;
constexpr float PortalKeepOff = 4.5f;
constexpr double NoCloser = 6.0; // seconds of walking that bring the pilot no metre closer

float Distance(glm::vec2 a, glm::vec2 b) { return glm::length(a - b); }

InputEvent Walk(double now, glm::vec2 target)
{
    InputEvent event;
    event.at = now;
    event.kind = InputEvent::Kind::WalkTo;
    event.vector = target;
    return event;
}

InputEvent Stick(double now, glm::vec2 direction)
{
    InputEvent event;
    event.at = now;
    event.kind = InputEvent::Kind::Joystick;
    event.vector = direction;
    return event;
}

InputEvent Press(double now, const std::string& button, int variant)
{
    InputEvent event;
    event.at = now;
    event.kind = InputEvent::Kind::WorldButton;
    event.name = button;
    event.variant = variant;
    event.hold = 0.1f;
    return event;
}

float Held(const GameView& view, const std::string& resource)
{
    if (resource == "wood") return view.wood;
    if (resource == "stone") return view.stone;
    return view.gold;
}

std::string NodeKey(const std::string& type, int id) { return "node:" + type + ":" + std::to_string(id); }

std::string Name(bool tower) { return tower ? "tower" : "fence"; }

std::string SiteKey(const GameView::Site& site) { return "site:" + Name(site.tower) + ":" + std::to_string(site.id); }

// The upgrade to save for: the cheapest the forge shows, tools for gathering before the sword and
// the armor when prices tie. Nothing when every one is at its last level.
std::optional<std::pair<std::string, float>> WantedUpgrade(const GameView& view)
{
    std::optional<std::pair<std::string, float>> best;
    for (const char* kind : {"axe", "pick", "sword", "armor"})
        if (const auto it = view.prices.find(kind); it != view.prices.end() && (!best || it->second < best->second))
            best = {kind, it->second};
    return best;
}

// Gold the next tower will take: kept back from upgrades.
float GoldReserve(const GameView& view)
{
    float reserve = 0.0f;
    for (const auto& site : view.sites)
        if (site.tower && site.available && !site.built) {
            const auto it = site.needs.find("gold");
            reserve = std::max(reserve, it != site.needs.end() ? it->second : site.needs.empty() ? TowerGold : 0.0f);
        }
    return reserve;
}

std::string UpgradeButton(const std::string& kind)
{
    std::string button = "upgrade" + kind;
    button[7] = static_cast<char>(std::toupper(static_cast<unsigned char>(button[7])));
    return button;
}

// Where to walk for `target` without stepping into the portal on the way: a point beside it
// while the straight line passes over it.
glm::vec2 AroundThePortal(const GameView& view, glm::vec2 target)
{
    if (!view.portal) return target;
    const glm::vec2 from = view.player, portal = *view.portal;
    const glm::vec2 line = target - from;
    const float length = glm::length(line);
    if (length < 1e-3f) return target;
    const glm::vec2 along = line / length;
    const float t = glm::dot(portal - from, along);
    if (t <= 0.0f || t >= length) return target;
    const glm::vec2 nearest = from + along * t;
    if (Distance(nearest, portal) >= PortalKeepOff) return target;
    glm::vec2 side(-along.y, along.x);
    if (glm::dot(nearest - portal, side) < 0.0f) side = -side;
    return portal + side * (PortalKeepOff + 1.5f);
}

} // namespace

std::vector<InputEvent> Pilot::Decide(const GameView& view, double now)
{
    std::vector<InputEvent> out;
    if (view.state == "Finish") {
        if (!reachedFinish && walkingTo) out.push_back(Stick(now, glm::vec2(0.0f)));
        reachedFinish = true;
        walkingTo.reset();
        what = "at the finish";
        return out;
    }
    if (!view.alive) {
        if (wasAlive) ++deathCount;
        wasAlive = false;
        goal = {};
        walkingTo.reset();
        what = "waiting to come back";
        return out;
    }
    wasAlive = true;
    if (!view.hasPlayer) return out;
    // A zone just opened: what was out of reach may not be any more.
    const int open = static_cast<int>(std::count_if(view.zones.begin(), view.zones.end(), [](const auto& z) { return z.unlocked; }));
    if (open > zonesOpenSeen && zonesOpenSeen >= 0) blockedUntil.clear();
    zonesOpenSeen = open;

    if (std::optional<Goal> night = NightGoal(view, now)) {
        if (night->task != goal.task || night->id != goal.id) {
            goal = *night;
            closestAt = -1.0;
        }
        else goal.target = night->target;
    } else if (goal.task == Task::Fight) {
        goal = {};
    }
    if (goal.task == Task::None || Done(goal, view, now)) goal = Choose(view, now);
    Act(view, now, out);
    return out;
}

std::optional<Pilot::Goal> Pilot::NightGoal(const GameView& view, double now) const
{
    if (view.isDay || view.enemies.empty()) return std::nullopt;
    if (view.health < HurtShare || (goal.task == Task::Retreat && view.health < HealedShare)) {
        const GameView::Site* shelter = nullptr;
        for (const auto& site : view.sites)
            if (site.tower && site.built && (!shelter || Distance(site.position, view.player) < Distance(shelter->position, view.player)))
                shelter = &site;
        if (shelter) return Goal{Task::Retreat, shelter->id, {}, shelter->position, now, now};
    }
    // An enemy near the character is fought, and so is one at a standing fence or tower: left
    // alone there, it knocks the building down while the character works elsewhere.
    auto threatening = [&](const GameView::Enemy& enemy) {
        if (Distance(enemy.position, view.player) <= ChaseRange) return true;
        return std::any_of(view.sites.begin(), view.sites.end(), [&](const auto& site) {
            return site.built && Distance(enemy.position, site.position) <= DefendRange;
        });
    };
    const GameView::Enemy* nearest = nullptr;
    for (const auto& enemy : view.enemies)
        if (threatening(enemy) && (!nearest || Distance(enemy.position, view.player) < Distance(nearest->position, view.player)))
            nearest = &enemy;
    if (nearest) return Goal{Task::Fight, nearest->id, {}, nearest->position, now, now};
    return std::nullopt;
}

Pilot::Goal Pilot::Choose(const GameView& view, double now)
{
    loadWhenArrived = -1.0f;
    pressesThisVisit = 0;
    stuckCount = 0;
    closestAt = -1.0;
    if (std::optional<Goal> tutorial = TutorialGoal(view, now)) return *tutorial;

    const bool zonesOpen = !view.zones.empty() && std::all_of(view.zones.begin(), view.zones.end(), [](const auto& z) { return z.unlocked; });
    const bool nothingToBuild = !view.sites.empty() && std::none_of(view.sites.begin(), view.sites.end(),
                                                                     [](const auto& s) { return s.available && !s.built; });
    if (std::optional<Goal> upgrade = UpgradeGoal(view, now)) return *upgrade;
    if (view.portal && (zonesOpen || nothingToBuild)) return Goal{Task::Portal, -1, {}, *view.portal, now, now};

    if (std::optional<Goal> surplus = SurplusGoal(view, now)) return *surplus;
    if (std::optional<Goal> build = BuildGoal(view, now)) return *build;
    // Nothing to build or buy yet: stock up on whichever is scarcer.
    const std::string scarce = view.wood <= view.stone ? "wood" : "stone";
    for (const std::string& type : {scarce, std::string(scarce == "wood" ? "stone" : "wood")})
        if (std::optional<Goal> gather = GatherGoal(type, view, now)) {
            what = "gather " + type + " at node " + std::to_string(gather->id);
            return *gather;
        }
    return Goal{Task::None, -1, {}, view.player, now, now};
}

std::optional<Pilot::Goal> Pilot::TutorialGoal(const GameView& view, double now)
{
    if (!view.tutorArrow) return std::nullopt;
    const glm::vec2 arrow = *view.tutorArrow;
    // The arrow stands over a node to mine or a site to build, whichever it is nearest to.
    const GameView::Node* node = nullptr;
    for (const auto& n : view.nodes)
        if (!node || Distance(n.position, arrow) < Distance(node->position, arrow)) node = &n;
    const GameView::Site* site = nullptr;
    for (const auto& s : view.sites)
        if (!s.built && (!site || Distance(s.position, arrow) < Distance(site->position, arrow))) site = &s;
    const float toNode = node ? Distance(node->position, arrow) : std::numeric_limits<float>::max();
    const float toSite = site ? Distance(site->position, arrow) : std::numeric_limits<float>::max();
    if (node && toNode <= toSite) {
        Goal g{Task::Gather, node->id, node->type, node->position, now, now};
        const glm::vec2 away = view.player - node->position;
        if (glm::length(away) > 1e-3f) g.target = node->position + glm::normalize(away) * GatherStandOff;
        what = "tutorial: mine " + node->type + " at node " + std::to_string(node->id);
        return g;
    }
    if (!site) return std::nullopt;
    // The tutorial's site is built like any other; BuildGoal looks at that one first.
    const std::string key = SiteKey(*site);
    blockedUntil.erase(key);
    if (std::optional<Goal> build = BuildGoal(view, now)) return build;
    return std::nullopt;
}

std::optional<Pilot::Goal> Pilot::BuildGoal(const GameView& view, double now)
{
    std::vector<const GameView::Site*> open;
    for (const auto& site : view.sites)
        if (site.available && !site.built && !Blocked(SiteKey(site), now)) open.push_back(&site);
    if (open.empty()) return std::nullopt;
    const glm::vec2 from = view.tutorArrow.value_or(view.player);
    std::stable_sort(open.begin(), open.end(), [&](const auto* a, const auto* b) {
        if (!view.tutorArrow && a->tower != b->tower) return a->tower; // towers open the next sites
        return Distance(a->position, from) < Distance(b->position, from);
    });
    for (const GameView::Site* site : open) {
        const std::string label = Name(site->tower) + " " + std::to_string(site->id);
        // What its label still asks; the pilot's own guess when the dump does not show it.
        auto need = [&](const char* type, float guess) {
            if (site->needs.empty()) return guess;
            const auto it = site->needs.find(type);
            return it != site->needs.end() ? it->second : 0.0f;
        };
        const float needWood = need("wood", site->tower ? TowerWood : FenceLoad);
        const float needStone = need("stone", site->tower ? TowerStone : 0.0f);
        const float needGold = need("gold", site->tower ? TowerGold : 0.0f);
        // A trip's worth of each: all it asks, or a fair load of a large need.
        auto enough = [](float held, float needed) { return held >= std::min(needed, TripLoad); };
        if (enough(view.wood, needWood) && enough(view.stone, needStone) && enough(view.gold, needGold)) {
            what = "build " + label;
            return Goal{Task::Build, site->id, Name(site->tower), site->standAt(), now, now};
        }
        if (!enough(view.wood, needWood))
            if (std::optional<Goal> gather = GatherGoal("wood", view, now)) {
                what = "gather wood for " + label;
                return gather;
            }
        if (!enough(view.stone, needStone))
            if (std::optional<Goal> gather = GatherGoal("stone", view, now)) {
                what = "gather stone for " + label;
                return gather;
            }
        // Short of gold only: what it holds goes in first, so all that is left over can be sold.
        if (!site->needs.empty() && ((needWood > 0.0f && view.wood >= 1.0f) || (needStone > 0.0f && view.stone >= 1.0f))) {
            what = "build " + label + " with what it holds";
            return Goal{Task::Build, site->id, Name(site->tower), site->standAt(), now, now};
        }
        if (!enough(view.gold, needGold))
            if (std::optional<Goal> gold = GoldGoal(view, needWood, needStone, now)) {
                what = (gold->task == Task::Convert ? "convert " : "gather ") + gold->resource + " for the gold of " + label;
                return gold;
            }
        // No way to what it asks today: the fences may open the way.
        Block(SiteKey(*site), now, 120.0);
    }
    return std::nullopt;
}

std::optional<Pilot::Goal> Pilot::GoldGoal(const GameView& view, float needWood, float needStone, double now) const
{
    // What the site does not need goes to the exchange: stone first, it pays better.
    const std::pair<std::string, float> spares[] = {{"stone", view.stone - needStone}, {"wood", view.wood - needWood}};
    const float worth[] = {SpareStone, SpareWood};
    for (std::size_t k = 0; k < 2; ++k) {
        const auto& [resource, spare] = spares[k];
        if (spare < worth[k] || Blocked("convert:" + resource, now)) continue;
        for (const auto& exchange : view.exchanges)
            if (exchange.resource == resource) {
                Goal g{Task::Convert, spare >= Held(view, resource) ? WholeOffer : HalfOffer, resource, exchange.position, now, now};
                g.goldAtStart = view.gold;
                return g;
            }
    }
    for (const std::string resource : {"stone", "wood"}) {
        if (Blocked("convert:" + resource, now)) continue;
        const bool exchange = std::any_of(view.exchanges.begin(), view.exchanges.end(), [&](const auto& e) { return e.resource == resource; });
        if (!exchange) continue;
        if (std::optional<Goal> gather = GatherGoal(resource, view, now)) return gather;
    }
    return std::nullopt;
}

std::optional<Pilot::Goal> Pilot::UpgradeGoal(const GameView& view, double now)
{
    const auto wanted = WantedUpgrade(view);
    if (!view.forge || !wanted || Blocked("forge", now)) return std::nullopt;
    // A first axe or pick pays for itself in the gathering it speeds up, so it goes before the
    // next tower's gold; the rest is bought with what the tower leaves.
    const bool firstTool = (wanted->first == "axe" && view.axeLevel < 0) || (wanted->first == "pick" && view.pickLevel < 0);
    if (view.gold - (firstTool ? 0.0f : GoldReserve(view)) < wanted->second) return std::nullopt;
    what = "buy the " + wanted->first + " upgrade for " + std::to_string(static_cast<int>(wanted->second)) + " gold";
    Goal g{Task::Upgrade, -1, wanted->first, *view.forge, now, now};
    g.goldAtStart = view.gold;
    return g;
}

std::optional<Pilot::Goal> Pilot::SurplusGoal(const GameView& view, double now)
{
    if (!WantedUpgrade(view) || !view.forge || Blocked("forge", now)) return std::nullopt;
    for (const auto& [resource, surplus] : {std::pair<std::string, float>{"stone", StoneSurplus}, {"wood", WoodSurplus}}) {
        if (Held(view, resource) < surplus || Blocked("convert:" + resource, now)) continue;
        for (const auto& exchange : view.exchanges)
            if (exchange.resource == resource) {
                what = "convert half the " + resource + " into gold for an upgrade";
                Goal g{Task::Convert, HalfOffer, resource, exchange.position, now, now};
                g.goldAtStart = view.gold;
                return g;
            }
    }
    return std::nullopt;
}

std::optional<Pilot::Goal> Pilot::GatherGoal(const std::string& type, const GameView& view, double now,
                                             std::optional<glm::vec2> near) const
{
    const glm::vec2 from = near.value_or(view.player);
    const GameView::Node* best = nullptr;
    for (const auto& node : view.nodes) {
        if (node.type != type || Blocked(NodeKey(type, node.id), now)) continue;
        // Gathering beside the portal would end the game before its time.
        if (view.portal && Distance(node.position, *view.portal) < PortalKeepOff) continue;
        if (!best || Distance(node.position, from) < Distance(best->position, from)) best = &node;
    }
    if (!best) return std::nullopt;
    Goal g{Task::Gather, best->id, type, best->position, now, now};
    const glm::vec2 away = view.player - best->position;
    if (glm::length(away) > 1e-3f) g.target = best->position + glm::normalize(away) * GatherStandOff;
    return g;
}

bool Pilot::Done(const Goal& g, const GameView& view, double now)
{
    const bool there = Distance(view.player, g.target) <= Arrived + 0.7f;
    if (!there && now - g.since > GiveUpWalking && g.task != Task::Fight) {
        // Out of reach from here (a fence, a closed zone): try something else for a while.
        Block(g.task == Task::Build ? ("site:" + g.resource + ":" + std::to_string(g.id)) : g.task == Task::Gather ? NodeKey(g.resource, g.id) : "forge", now, 90.0);
        if (g.task == Task::Convert) Block("convert:" + g.resource, now, 90.0);
        return true;
    }
    switch (g.task) {
    case Task::None: return true;
    case Task::Gather: {
        // Node ids count per resource type.
        const bool standing = std::any_of(view.nodes.begin(), view.nodes.end(),
                                          [&](const auto& n) { return n.id == g.id && n.type == g.resource; });
        if (!standing) return true;
        if (now - g.since > GiveUpWalking + GiveUpGathering) {
            Block(NodeKey(g.resource, g.id), now, 120.0);
            return true;
        }
        return false;
    }
    case Task::Build: {
        // Fences and towers count their ids apart.
        const auto site = std::find_if(view.sites.begin(), view.sites.end(),
                                       [&](const auto& s) { return s.id == g.id && Name(s.tower) == g.resource; });
        if (site == view.sites.end() || site->built) return true;
        // Pieces leaving the backpack: the site is taking them, whether or not the pilot has
        // reached the point it aimed for.
        const float load = view.wood + view.stone + view.gold;
        if (loadWhenArrived >= 0.0f && load < loadWhenArrived) goal.lastProgress = now;
        loadWhenArrived = load;
        if (!there && !Sending(now)) return false;
        return now - goal.lastProgress > SiteStopsTaking;
    }
    case Task::Convert:
        // One offer taken is a visit done; three presses that paid nothing mean this exchange is
        // no use for now.
        if (pressesThisVisit >= 1 && view.gold > g.goldAtStart) return true;
        if (pressesThisVisit >= 3) {
            Block("convert:" + g.resource, now, 60.0);
            return true;
        }
        return false;
    case Task::Upgrade:
        if (view.gold < g.goldAtStart) return true; // bought: choose again (there may be more to buy)
        if (pressesThisVisit >= 3) {
            Block("forge", now, 90.0);
            return true;
        }
        return false;
    case Task::Fight: return std::none_of(view.enemies.begin(), view.enemies.end(), [&](const auto& e) { return e.id == g.id; });
    case Task::Retreat: return view.health >= HealedShare || view.isDay;
    case Task::Portal: return false;
    }
    return true;
}

void Pilot::Act(const GameView& view, double now, std::vector<InputEvent>& out)
{
    if (goal.task == Task::None) {
        if (walkingTo) out.push_back(Stick(now, glm::vec2(0.0f)));
        walkingTo.reset();
        what = "nothing to do";
        return;
    }
    switch (goal.task) {
    case Task::Convert:
        what = goal.id == HalfOffer ? "convert half the " + goal.resource + " into gold for an upgrade" : "convert " + goal.resource + " into gold";
        break;
    case Task::Fight: what = "fight enemy " + std::to_string(goal.id); break;
    case Task::Retreat: what = "fall back to tower " + std::to_string(goal.id); break;
    case Task::Portal: what = "walk into the portal"; break;
    default: break;
    }
    const float away = Distance(view.player, goal.target);
    if (goal.task == Task::Build && Sending(now)) {
        // On the pad already: stand still while the pieces fly.
        if (walkingTo) out.push_back(Stick(now, glm::vec2(0.0f)));
        walkingTo.reset();
        return;
    }
    // A site's pad is walked onto all the way: stopping short may leave the pilot just off it.
    if (away > (goal.task == Task::Build ? 0.3f : Arrived)) {
        // A wall between here and there: the pilot moves along it but comes no closer.
        if (closestAt < 0.0 || away < closest - 1.0f) {
            closest = away;
            closestAt = now;
        } else if (goal.task != Task::Fight && away > 3.0f && now - closestAt > NoCloser) {
            GiveUp(view, now);
            return;
        }
        // Walked into something: step aside for a moment, to alternating sides, then go on.
        if (now < sidestepUntil) return;
        if (now - checkpointAt > 1.5) {
            if (walkingTo && Distance(view.player, checkpoint) < 0.25f) {
                if (++stuckCount > 3) {
                    GiveUp(view, now);
                    return;
                }
                const glm::vec2 ahead = glm::normalize(goal.target - view.player);
                const glm::vec2 side = (sidesteps++ % 2 == 0 ? 1.0f : -1.0f) * glm::vec2(-ahead.y, ahead.x);
                out.push_back(Stick(now, glm::normalize(side * 0.8f - ahead * 0.2f)));
                walkingTo.reset();
                sidestepUntil = now + 0.8;
                checkpointAt = now + 0.8;
                checkpoint = view.player;
                return;
            }
            checkpoint = view.player;
            checkpointAt = now;
        }
        WalkTo(goal.task == Task::Portal ? goal.target : AroundThePortal(view, goal.target), now, out);
        return;
    }
    if (walkingTo) {
        out.push_back(Stick(now, glm::vec2(0.0f)));
        walkingTo.reset();
    }
    if (now - lastPress < 1.0) return;
    if (goal.task == Task::Convert) {
        out.push_back(Press(now, goal.resource == "wood" ? "convertWoodToGold" : "convertStonesToGold", goal.id == HalfOffer ? HalfOffer : WholeOffer));
        lastPress = now;
        ++pressesThisVisit;
    } else if (goal.task == Task::Upgrade) {
        out.push_back(Press(now, UpgradeButton(goal.resource), 1));
        lastPress = now;
        ++pressesThisVisit;
    }
}

void Pilot::WalkTo(glm::vec2 target, double now, std::vector<InputEvent>& out)
{
    // A moving target (an enemy) is followed once it has moved a little, not every decision.
    if (walkingTo && Distance(*walkingTo, target) < 0.5f) return;
    walkingTo = target;
    out.push_back(Walk(now, target));
}

void Pilot::GiveUp(const GameView& view, double now)
{
    // Walled off (a closed zone, a fence): whatever stands near the target is likely behind the
    // same wall, so nodes around it are left alone for a long while too (until a zone opens).
    constexpr double Wait = 300.0;
    constexpr float Around = 8.0f;
    if (goal.task == Task::Gather)
        for (const auto& node : view.nodes)
            if (Distance(node.position, goal.target) <= Around) Block(NodeKey(node.type, node.id), now, Wait);
    if (goal.task == Task::Build) Block("site:" + goal.resource + ":" + std::to_string(goal.id), now, Wait);
    if (goal.task == Task::Convert) Block("convert:" + goal.resource, now, Wait);
    if (goal.task == Task::Upgrade) Block("forge", now, Wait);
    goal = {};
    walkingTo.reset();
    what = "stuck; trying something else";
}

bool Pilot::Sending(double now) const
{
    return goal.task == Task::Build && goal.lastProgress > goal.since && now - goal.lastProgress < SiteStopsTaking;
}

bool Pilot::Blocked(const std::string& key, double now) const
{
    const auto it = blockedUntil.find(key);
    return it != blockedUntil.end() && now < it->second;
}

std::optional<std::string> Pilot::DayLine(const GameView& view)
{
    if (view.day == lastDay) return std::nullopt;
    // Before the level has loaded there is nothing to count: the first line waits for it.
    if (!view.LevelSeen()) return std::nullopt;
    lastDay = view.day;
    return "day " + std::to_string(view.day) + ": " + Summary(view);
}

std::string Pilot::Summary(const GameView& view) const
{
    int towers = 0, towersBuilt = 0, fences = 0, fencesBuilt = 0, zonesOpen = 0;
    for (const auto& site : view.sites) {
        (site.tower ? towers : fences) += 1;
        if (site.built) (site.tower ? towersBuilt : fencesBuilt) += 1;
    }
    for (const auto& zone : view.zones) zonesOpen += zone.unlocked ? 1 : 0;
    std::ostringstream line;
    line << "wood " << view.wood << ", stone " << view.stone << ", gold " << view.gold << "; towers " << towersBuilt << "/"
         << towers << ", fences " << fencesBuilt << "/" << fences << ", zones " << zonesOpen << "/" << view.zones.size()
         << "; armor " << view.armorLevel << ", sword " << view.swordLevel << ", axe " << view.axeLevel << ", pick "
         << view.pickLevel << "; deaths " << deathCount << "; " << what;
    return line.str();
}

} // namespace Ostrel::Autopilot
