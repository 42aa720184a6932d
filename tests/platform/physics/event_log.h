#pragma once
// A component that writes down the trigger and collision hooks it gets, for physics tests.

#include <functional>
#include <string>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/physics/world.h"
#include "platform/scene/object.h"

namespace platform::testing {

class EventLog : public scene::Component {
public:
    struct Entry {
        Entry(std::string k, std::string o, long s, physics::Collision c = {})
            : kind(std::move(k)), other(std::move(o)), step(s), collision(c) {}
        std::string kind;   // "enter", "stay", "leave", "collision"
        std::string other;  // the other collider's object
        long step = 0;
        physics::Collision collision;
        friend bool operator==(const Entry& a, const Entry& b) {
            return a.kind == b.kind && a.other == b.other && a.step == b.step;
        }
    };
    std::vector<Entry> entries;
    // Runs after an entry is written down (a test's way to act inside a hook).
    std::function<void(const Entry&)> then;

    void triggerEnter(physics::Collider& c) override { note("enter", c.object().name()); }
    void triggerStay(physics::Collider& c) override { note("stay", c.object().name()); }
    void triggerLeave(physics::Collider& c) override { note("leave", c.object().name()); }
    void collisionEnter(const physics::Collision& c) override {
        note("collision", c.object->name(), c);
    }

    std::vector<std::string> kinds() const {
        std::vector<std::string> out;
        for (auto& e : entries) out.push_back(e.kind);
        return out;
    }
    size_t count(const std::string& kind) const {
        size_t n = 0;
        for (auto& e : entries) n += e.kind == kind;
        return n;
    }

private:
    void note(std::string kind, std::string other, physics::Collision c = {}) {
        long step = physics::World::current() ? physics::World::current()->stepCount() : -1;
        entries.emplace_back(std::move(kind), std::move(other), step, c);
        if (then) then(entries.back());
    }
};

}  // namespace platform::testing
