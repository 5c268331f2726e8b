/*
 * Keeps the table that turns handles into object pointers. Constructing an Object takes a slot and
 * destroying it gives the slot back with a new generation, so older handles stop matching.
 */
#include "platform/core/Object.h"

#include <vector>

namespace Ostrel::Platform {

namespace {

struct Slot {
    Object* object = nullptr;
    // Starts at 1 because generation 0 marks a null handle.
    std::uint32_t generation = 1;
};

struct Table {
    std::vector<Slot> slots{Slot{}}; // slot 0 stays empty so index 0 is never live
    std::vector<std::uint32_t> freeSlots;
    std::size_t live = 0;
};

Table& table()
{
    static Table instance;
    return instance;
}

} // namespace

Object::Object() : handle(ObjectTable::Register(this)) {}

Object::Object(const Object&) : handle(ObjectTable::Register(this)) {}

Object::~Object() { ObjectTable::Release(handle); }

Handle ObjectTable::Register(Object* object)
{
    Table& t = table();
    std::uint32_t index;
    // The most recently freed slot is reused first, and its generation was already raised on
    // release.
    if (!t.freeSlots.empty()) {
        index = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(t.slots.size());
        t.slots.push_back(Slot{});
    }
    t.slots[index].object = object;
    ++t.live;
    return Handle{index, t.slots[index].generation};
}

void ObjectTable::Release(Handle handle)
{
    Table& t = table();
    if (handle.index == 0 || handle.index >= t.slots.size()) return;
    Slot& slot = t.slots[handle.index];
    // A handle from an earlier use of the slot must not free its present occupant.
    if (slot.generation != handle.generation) return;
    slot.object = nullptr;
    // Skip generation 0 on wrap-around: it means "null".
    slot.generation = slot.generation == UINT32_MAX ? 1 : slot.generation + 1;
    t.freeSlots.push_back(handle.index);
    --t.live;
}

Object* ObjectTable::Resolve(Handle handle)
{
    Table& t = table();
    if (handle.index == 0 || handle.index >= t.slots.size()) return nullptr;
    const Slot& slot = t.slots[handle.index];
    // After the object at {5, 1} is freed, slot 5 has generation 2, so the old handle gives null
    // even once the slot is reused.
    return slot.generation == handle.generation ? slot.object : nullptr;
}

std::size_t ObjectTable::LiveCount() { return table().live; }

} // namespace Ostrel::Platform
