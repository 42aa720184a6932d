#pragma once
// The things of one content folder (sounds, clips, sprites), each made from its file on first
// use and kept. A name that cannot be made is logged once; later uses give nullptr quietly.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/log.h"

namespace platform::core {

// Whether `name` may name a file inside a content folder: not empty, not absolute, and no ".."
// among its parts, so that code cannot reach outside the folder by a made-up name.
bool isContentName(std::string_view name);

template <class T>
class ContentCache {
  public:
    // Makes the thing `name` names; on a missing or malformed file it logs why and gives nullptr.
    using Load = std::function<std::unique_ptr<T>(const std::string& name)>;

    // `logPrefix` and `kind` word the line for a name that is no content name:
    // `audio: "../x" is not a sound name`.
    ContentCache(std::string logPrefix, std::string kind, Load load)
        : logPrefix_(std::move(logPrefix)), kind_(std::move(kind)), load_(std::move(load)) {}

    const T* get(std::string_view name) {
        std::string key(name);
        if (auto found = items_.find(key); found != items_.end()) return found->second.get();
        std::unique_ptr<T> item;
        if (isContentName(name))
            item = load_(key);
        else
            log::error(logPrefix_ + "\"" + key + "\" is not a " + kind_ + " name");
        return items_.emplace(std::move(key), std::move(item)).first->second.get();
    }

    // Forgets every thing held for which `drop` says so; it is made again on its next use.
    // Pointers to the forgotten things dangle after this. Names that failed stay failed.
    void forgetIf(const std::function<bool(const T&)>& drop) {
        for (auto it = items_.begin(); it != items_.end();) {
            if (it->second && drop(*it->second))
                it = items_.erase(it);
            else
                ++it;
        }
    }

    // Things held now (made and not forgotten).
    int heldCount() const {
        int n = 0;
        for (const auto& entry : items_) n += entry.second ? 1 : 0;
        return n;
    }

  private:
    std::string logPrefix_, kind_;
    Load load_;
    std::unordered_map<std::string, std::unique_ptr<T>> items_;  // null: failed to load
};

}  // namespace platform::core
