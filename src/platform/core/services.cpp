#include "platform/core/services.h"

#include "platform/core/app_events.h"
#include "platform/core/content_mount.h"
#include "platform/core/log.h"

namespace platform::core {
namespace {
Services*& running() {
    static Services* services = nullptr;
    return services;
}
}  // namespace

Services::Services(std::string contentDir) : contentDir_(std::move(contentDir)) {
    // Every content read of the engine's run goes through the mount; a root that cannot be
    // mounted fails each read with its own line.
    if (std::string problem = mountContent(contentDir_); !problem.empty()) log::error(problem);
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
