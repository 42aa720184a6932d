/*
 * Turns the contact manifolds Bullet holds after a step into trigger and collision hooks. The
 * collecting pass marks which collider pairs still touch, drops the rest and builds a sorted event
 * list; delivery then walks that list and calls the hooks. Both share the pair map: an event other
 * than a leave stands only while its pair is in there. A collider may be forgotten at any moment
 * between, even from a hook, so its leaves wait in a second list that the next collecting pass
 * takes over.
 */
#include "platform/physics/detail/contact_tracker.h"

#include <algorithm>

#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include "platform/physics/collider.h"
#include "platform/physics/detail/bullet_convert.h"
#include "platform/physics/detail/collider_state.h"
#include "platform/physics/detail/proxy.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/object.h"

namespace platform::physics::detail {
namespace {

// The order of the arguments does not matter: serials 7 and 3 give 3 in the high half and 7 in the
// low half either way. Sorting by key therefore follows registration order.
uint64_t keyOf(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (uint64_t(a) << 32) | b;
}

bool takesPart(const Collider* c) {
    return c && c->inWorld() && !c->object().removalPending();
}

bool listens(const scene::Component& c) {
    return c.isCreated() && c.isStarted() &&
           c.isActiveAndEnabled();
}

// The objects whose components hear about `self`: its own and its body's.
std::vector<scene::Object*> receivers(const Collider& self) {
    std::vector<scene::Object*> out{&self.object()};
    if (Rigidbody* body = self.attachedRigidbody(); body && &body->object() != &self.object())
        out.push_back(&body->object());
    return out;
}

}  // namespace

void ContactTracker::collect(btDispatcher& dispatcher) {
    for (auto& [key, p] : pairs_) p.seen = false;
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        int contacts = m->getNumContacts();
        // Bullet can keep a manifold while only the bounding boxes overlap; without contact points
        // it says nothing about touching.
        if (contacts == 0) continue;
        Proxy* p0 = proxyOf(m->getBody0());
        Proxy* p1 = proxyOf(m->getBody1());
        if (!p0 || !p1) continue;
        for (int j = 0; j < contacts; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            // One manifold can cover several colliders of a compound or merged shape, so the pair
            // is worked out for each point.
            ColliderState* c0 = resolveCollider(*p0, pt.m_index0);
            ColliderState* c1 = resolveCollider(*p1, pt.m_index1);
            if (c0 && c1 && c0 != c1) touch(*c0, *c1, pt);
        }
    }

    events_.clear();
    events_.swap(queued_);
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        Pair& p = it->second;
        if (!p.seen) {
            if (p.trigger && (p.heard[0] || p.heard[1]))
                events_.push_back(eventOf(Kind::triggerLeave, it->first, p));
            it = pairs_.erase(it);
            continue;
        }
        if (p.fresh) {
            Kind k = p.trigger ? Kind::triggerEnter : Kind::collisionEnter;
            events_.push_back(eventOf(k, it->first, p));
            p.fresh = false;
        } else if (p.trigger) {
            events_.push_back(eventOf(Kind::triggerStay, it->first, p));
        }
        ++it;
    }
    // The declaration order of Kind is the delivery order, so moving an enumerator changes which
    // hooks run first.
    std::sort(events_.begin(), events_.end(), [](const Event& x, const Event& y) {
        return x.kind != y.kind ? x.kind < y.kind : x.key < y.key;
    });
}

void ContactTracker::touch(ColliderState& x, ColliderState& y, const btManifoldPoint& pt) {
    uint64_t key = keyOf(x.serial, y.serial);
    auto it = pairs_.find(key);
    if (it != pairs_.end()) {
        it->second.seen = true;
        return;
    }
    // A pair begins only on real contact; it then lasts while Bullet keeps the manifold, so a
    // resting contact that hovers around zero does not flicker.
    if (pt.getDistance() > 0) return;
    // The lower serial becomes side a, matching the key. Bullet's normal points from y towards x;
    // with serials x = 9 and y = 4, y becomes a, so the normal is negated to keep pointing from b
    // towards a.
    bool swap = x.serial > y.serial;
    ColliderState& a = swap ? y : x;
    ColliderState& b = swap ? x : y;
    Pair p;
    p.a.reset(a.collider);
    p.b.reset(b.collider);
    p.serialA = a.serial;
    p.serialB = b.serial;
    p.trigger = a.isTrigger || b.isTrigger;
    p.seen = true;
    p.point = fromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
    p.normalOnB = fromBt(pt.m_normalWorldOnB) * (swap ? -1.0f : 1.0f);
    pairs_.emplace(key, std::move(p));
}

// Erasing the pair also cancels its enter, stay or collision events still waiting in events_,
// because stillTouching looks the key up before each hook.
void ContactTracker::forget(const ColliderState& c, bool announce) {
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        Pair& p = it->second;
        if (p.serialA != c.serial && p.serialB != c.serial) {
            ++it;
            continue;
        }
        if (announce && p.trigger && (p.heard[0] || p.heard[1]))
            queued_.push_back(eventOf(Kind::triggerLeave, it->first, p));
        it = pairs_.erase(it);
    }
}

void ContactTracker::clear() {
    pairs_.clear();
    events_.clear();
    queued_.clear();
}

bool ContactTracker::stillTouching(const Event& e) const {
    // The pair of a leave is already erased and its collider may be disabled, so only the two
    // references are checked here.
    if (e.kind == Kind::triggerLeave) return e.a.get() && e.b.get();
    if (!takesPart(e.a.get()) || !takesPart(e.b.get())) return false;
    return pairs_.count(e.key) > 0;
}

ContactTracker::Event ContactTracker::eventOf(Kind kind, uint64_t key, const Pair& p) const {
    Event e{kind, key, p.a, p.b, p.point, p.normalOnB};
    if (kind == Kind::triggerLeave) {
        e.heard[0] = p.heard[0];
        e.heard[1] = p.heard[1];
    }
    return e;
}

void ContactTracker::deliver() {
    // Hooks may add events (announced leaves) to queued_, never to events_.
    for (size_t i = 0; i < events_.size(); ++i) {
        Event e = events_[i];
        for (int side = 0; side < 2; ++side) {
            if (!stillTouching(e) || !e.heard[side]) continue;
            // Marked before the hooks run: if one of them disables a collider, forget sees that
            // this side heard the enter and queues its leave. The lookup cannot throw, as
            // stillTouching has just found the key.
            if (e.kind == Kind::triggerEnter) pairs_.at(e.key).heard[side] = true;
            deliverSide(e, side);
        }
    }
    events_.clear();
}

void ContactTracker::deliverSide(const Event& e, int side) {
    Collider* self = side == 0 ? e.a.get() : e.b.get();
    Collider* other = side == 0 ? e.b.get() : e.a.get();
    Collision collision;
    if (e.kind == Kind::collisionEnter) {
        collision.collider = other;
        collision.object = &other->object();
        collision.body = other->attachedRigidbody();
        collision.point = e.point;
        collision.normal = side == 0 ? e.normalOnB : -e.normalOnB;
    }
    for (scene::Object* o : receivers(*self)) {
        // The size is read again on each turn because a hook may add or remove components.
        for (size_t k = 0; k < o->components().size(); ++k) {
            if (!stillTouching(e)) return;
            scene::Component& c = *o->components()[k];
            if (!listens(c)) continue;
            switch (e.kind) {
                case Kind::triggerEnter: c.triggerEnter(*other); break;
                case Kind::triggerStay: c.triggerStay(*other); break;
                case Kind::triggerLeave: c.triggerLeave(*other); break;
                case Kind::collisionEnter: c.collisionEnter(collision); break;
            }
        }
    }
}

}  // namespace platform::physics::detail
