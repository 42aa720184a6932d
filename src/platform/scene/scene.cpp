/*
 * Owns a scene's object trees and drives their components through created, enabled, start,
 * disabled and removed hooks. roots_ holds the top-level owners, live_ the created components,
 * hooked_ the positions in live_ of those with per-pass hooks, and pendingStart_ those still
 * waiting for their start hook. Activation fills these lists and runPendingStarts drains the last
 * one. Removal leaves null holes in live_ that flushRemovals closes once the queue is empty. Kept
 * roots leave through unload and enter another scene through adopt, which registers their
 * components again.
 */
#include "platform/scene/scene.h"

#include <algorithm>

#include "platform/scene/component.h"
#include "platform/core/log.h"
#include "platform/core/current.h"
#include "platform/time/scheduler.h"

namespace platform::scene {

Scene* currentScene() { return core::Current<Scene>::get(); }

Scene& active() {
    Scene* s = currentScene();
    // The fallback is built on first need and then shared by later calls, so whatever is put into
    // it stays there.
    if (!s) {
        // Game code only runs inside a scene; this guards tools and tests that forget one.
        static Scene empty("(none)", -1);
        return empty;
    }
    return *s;
}

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() {
    // Hooks run for all roots before any root is released, so a removed hook can still reach
    // objects in other trees.
    for (auto& r : roots_) callRemoved(*r);
    roots_.clear();
}

Object* Scene::createObject(std::string name, Object* parent) {
    auto o = std::make_shared<Object>(std::move(name), this);
    Object* raw = o.get();
    // Links the object only; no hook runs here. A new child goes last in its parent's index order.
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(std::move(o));
    } else {
        roots_.push_back(std::move(o));
    }
    return raw;
}

void Scene::addRoot(std::shared_ptr<Object> o) { roots_.push_back(std::move(o)); }

std::shared_ptr<Object> Scene::takeRoot(Object& o) {
    auto it = std::find_if(roots_.begin(), roots_.end(),
                           [&](const auto& p) { return p.get() == &o; });
    if (it == roots_.end()) return nullptr;
    // The copy keeps the object alive past the erase; the caller decides when it dies. An object
    // that is not a root gives nullptr.
    auto keep = *it;
    roots_.erase(it);
    return keep;
}

// Walks parents before children, in index order. An inactive or pending object hides its whole
// subtree, so testing the own flag on the way down is enough. The result true means "stop": it is
// returned only when the first match is wanted.
static bool findTagged(const Object& o, std::string_view tag, bool all, std::vector<Object*>& out) {
    if (!o.activeSelf() || o.removalPending()) return false;
    if (o.tag() == tag) {
        out.push_back(const_cast<Object*>(&o));
        if (!all) return true;
    }
    for (auto& c : o.children())
        if (findTagged(*c, tag, all, out) && !all) return true;
    return false;
}

Object* Scene::findWithTag(std::string_view tag) const {
    std::vector<Object*> out;
    for (auto& r : roots_)
        if (findTagged(*r, tag, false, out)) return out.front();
    return nullptr;
}

std::vector<Object*> Scene::findAllWithTag(std::string_view tag) const {
    std::vector<Object*> out;
    for (auto& r : roots_) findTagged(*r, tag, true, out);
    return out;
}

// Takes one name per step. For "A/B/C" the root "A" is matched first, then path becomes "B/C" and
// child "B" is looked up, then "C", where no slash is left and the loop ends. The first root with
// a matching name is final: later roots of the same name are not tried. Inactive roots are found
// too.
Object* Scene::find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    Object* cur = nullptr;
    for (auto& r : roots_)
        if (r->name() == head && !r->removalPending()) {
            cur = r.get();
            break;
        }
    while (cur && slash != std::string_view::npos) {
        path = path.substr(slash + 1);
        slash = path.find('/');
        cur = cur->findChild(path.substr(0, slash));
    }
    return cur;
}

void Scene::componentCreated(Component& c) {
    c.liveIndex_ = live_.size();
    // Must come before the push_back: the size is still the index this component is about to get.
    // With five live components both liveIndex_ and the hooked_ entry become 5.
    if (c.hookBits_) hooked_.push_back(live_.size());
    live_.push_back(&c);
    pendingStart_.push_back(&c);
}

void Scene::activateSubtree(Object& root) {
    if (!root.activeInHierarchy()) return;
    // Snapshot the active subtree first: created hooks may change the tree.
    std::vector<Object*> subtree;
    std::vector<Object*> stack{&root};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        subtree.push_back(o);
        // Pushed in reverse so that the first child is popped first, giving parents before
        // children in index order.
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it)
            if ((*it)->activeSelf()) stack.push_back(it->get());
    }
    // The created hooks of the whole subtree finish before the first enabled hook, so an enabled
    // hook can rely on its neighbours being set up. Indexing, not iterators, because a hook may
    // add components to the same object.
    for (Object* o : subtree) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            // Asked again for each component, since an earlier hook may have switched this object
            // or an ancestor off.
            if (c->created_ || !o->activeInHierarchy()) continue;
            // Set before the hook so that a nested activation does not run it twice.
            c->created_ = true;
            componentCreated(*c);
            c->created();
        }
    }
    for (Object* o : subtree) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->created_ && c->enabled_ && !c->enabledHookState_ && o->activeInHierarchy()) {
                c->enabledHookState_ = true;
                c->onEnable();
            }
        }
    }
}

void Scene::finishLoading() {
    // Set before the hooks run, so components they add count as added to a loaded scene.
    loaded_ = true;
    // Roots may be added by created hooks; index so that growth is safe.
    for (size_t i = 0; i < roots_.size(); ++i) {
        Object* r = roots_[i].get();
        if (r->activeSelf()) activateSubtree(*r);
    }
}

void Scene::runPendingStarts() {
    // Start hooks may create more components; those wait for the next call.
    std::vector<Component*> batch;
    batch.swap(pendingStart_);
    for (Component* c : batch) {
        if (c->started_ || c->removedDone_ || c->object().removalPending()) continue;
        if (!c->isActiveAndEnabled()) {
            // Goes into the fresh list, not the batch, so a disabled component is looked at once
            // per call.
            pendingStart_.push_back(c);  // starts when it first runs
            continue;
        }
        c->started_ = true;
        c->start();
    }
}

void Scene::queueRemoval(Object& o) { pendingRemoval_.push_back(&o); }

// Children go before their parent. removedDone_ makes a second call harmless, and a component gets
// its disabled hook only if its enabled hook ran, its removed hook only if it was created.
void Scene::callRemoved(Object& o) {
    for (auto& child : o.children_) callRemoved(*child);
    for (auto& c : o.components_) {
        if (c->removedDone_) continue;
        c->removedDone_ = true;
        if (c->enabledHookState_) {
            c->enabledHookState_ = false;
            c->onDisable();
        }
        if (c->created_) c->removed();
        if (auto* s = core::Current<time::Scheduler>::get()) s->endOwner(*c);
        // The slot is nulled, not erased, so the other components' indices stay valid. Comparing
        // the pointer protects a slot that belongs to another component.
        if (c->liveIndex_ < live_.size() && live_[c->liveIndex_] == c.get()) {
            live_[c->liveIndex_] = nullptr;
            liveHasHoles_ = true;
        }
    }
}

void Scene::removeNow(Object& o) {
    callRemoved(o);
    // Forget the subtree's components before they are destroyed below.
    if (!pendingStart_.empty()) {
        std::vector<const Component*> doomed;
        std::vector<const Object*> stack{&o};
        while (!stack.empty()) {
            const Object* x = stack.back();
            stack.pop_back();
            for (auto& c : x->components_) doomed.push_back(c.get());
            for (auto& ch : x->children_) stack.push_back(ch.get());
        }
        // Sorted once so that each pending entry needs only a binary search.
        std::sort(doomed.begin(), doomed.end());
        pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(),
                                           [&](Component* c) {
                                               return std::binary_search(doomed.begin(), doomed.end(), c);
                                           }),
                            pendingStart_.end());
    }
    // Dropping the owning pointer destroys the subtree and its components.
    if (o.parent_) {
        Object* parent = o.parent_;
        // Holds the object through detaching, so it is destroyed at the end of this block and not
        // in the middle of the call.
        auto keep = o.shared_from_this();
        o.detachFromParent();
        (void)parent;
    } else {
        auto keep = takeRoot(o);
    }
}

void Scene::flushRemovals() {
    // Removed hooks may remove more; loop until quiet.
    while (!pendingRemoval_.empty()) {
        std::vector<Object*> batch;
        batch.swap(pendingRemoval_);
        // An object whose ancestor is also in the batch goes with that ancestor.
        for (Object* o : batch) {
            bool ancestorQueued = false;
            for (Object* p = o->parent_; p && !ancestorQueued; p = p->parent_)
                ancestorQueued = std::find(batch.begin(), batch.end(), p) != batch.end();
            if (!ancestorQueued) removeNow(*o);
        }
    }
    if (liveHasHoles_) {
        // Holes must go before the loop below, which dereferences each entry. Closing them shifts
        // later components: in [a, null, b], b moves from 2 to 1, so liveIndex_ and hooked_ are
        // rebuilt together.
        live_.erase(std::remove(live_.begin(), live_.end(), nullptr), live_.end());
        hooked_.clear();
        for (size_t i = 0; i < live_.size(); ++i) {
            live_[i]->liveIndex_ = i;
            if (live_[i]->hookBits_) hooked_.push_back(i);
        }
        liveHasHoles_ = false;
    }
}

std::vector<std::shared_ptr<Object>> Scene::unload() {
    std::vector<std::shared_ptr<Object>> kept;
    std::vector<std::shared_ptr<Object>> doomed;
    for (auto& r : roots_) (r->kept_ ? kept : doomed).push_back(r);
    // From here lookups by path or tag no longer find the old objects, though doomed still owns
    // them until their hooks have run.
    roots_.clear();
    // Ending the doomed ones' routines one owner at a time would scan the queue per component;
    // the whole queue is cleared below unless something is kept.
    if (kept.empty()) {
        if (auto* s = core::Current<time::Scheduler>::get()) s->clear();
    }
    for (auto& r : doomed) callRemoved(*r);
    doomed.clear();
    // Drops the entries of kept components as well; adopt enters them in the next scene's lists.
    live_.clear();
    hooked_.clear();
    pendingStart_.clear();
    pendingRemoval_.clear();
    loaded_ = false;
    return kept;
}

void Scene::adopt(std::shared_ptr<Object> keptRoot) {
    std::vector<Object*> stack{keptRoot.get()};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        o->scene_ = this;
        for (auto& c : o->components_)
            if (c->created_ && !c->removedDone_) {
                c->liveIndex_ = live_.size();
                if (c->hookBits_) hooked_.push_back(live_.size());
                live_.push_back(c.get());
                // unload emptied the old scene's waiting list, so a start hook still owed has to
                // be queued here.
                if (!c->started_) pendingStart_.push_back(c.get());
            }
        for (auto& ch : o->children_) stack.push_back(ch.get());
    }
    roots_.push_back(std::move(keptRoot));
}

}  // namespace platform::scene
