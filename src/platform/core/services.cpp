#include "platform/core/services.h"

#include "platform/core/app_events.h"

namespace platform::core {
namespace {
Services*& running() {
    static Services* services = nullptr;
    return services;
}
}  // namespace

Services::Services(std::string contentDir) : contentDir_(std::move(contentDir)) {
    running() = this;
    // A new engine starts in front, whatever the one before it was told.
    detail::forgetBackground();
}

Services::~Services() {
    if (running() == this) running() = nullptr;
}

std::vector<Module*> Services::moduleList() const {
    std::vector<Module*> list;
    for (auto& m : modules_) list.push_back(m.get());
    return list;
}

Services* services() { return running(); }

std::string contentDir() {
    Services* s = services();
    return s ? s->contentDir() : std::string("content");
}

}  // namespace platform::core
