#pragma once
// What the running engine lends every floor above it: its modules, in the order they take part
// in a frame, and its content folder. One engine runs at a time; services() answers for it
// while it lives. The engine itself (app/) is built on this and is not included below it.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/module.h"

namespace platform::core {

class Services {
public:
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    // The first module of type M, or nullptr. A scan of a handful of modules: callers on a hot
    // path keep the pointer.
    template <class M> M* module() const {
        for (auto& m : modules_)
            if (auto* t = dynamic_cast<M*>(m.get())) return t;
        return nullptr;
    }
    const std::string& contentDir() const { return contentDir_; }
    // Tells every module, in order, that the settings in force changed.
    void settingsChanged(const EngineSettings& settings) {
        for (auto& m : modules_) m->settingsChanged(settings);
    }
    // Every module, in frame order.
    std::vector<Module*> moduleList() const;

protected:
    explicit Services(std::string contentDir);
    ~Services();

    std::vector<std::unique_ptr<Module>> modules_;

private:
    std::string contentDir_;
};

// The running engine's services, or nullptr when none runs.
Services* services();

// The module of type M of the running engine, or nullptr.
template <class M> M* findModule() {
    Services* s = services();
    return s ? s->module<M>() : nullptr;
}

// The running engine's content folder, or "content" when none runs.
std::string contentDir();

}  // namespace platform::core
