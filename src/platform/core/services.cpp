#include "platform/core/services.h"

namespace platform::core {
namespace {
Services*& running() {
    static Services* services = nullptr;
    return services;
}
}  // namespace

Services::Services(std::string contentDir) : contentDir_(std::move(contentDir)) { running() = this; }

Services::~Services() {
    if (running() == this) running() = nullptr;
}

Services* services() { return running(); }

std::string contentDir() {
    Services* s = services();
    return s ? s->contentDir() : std::string("content");
}

}  // namespace platform::core
