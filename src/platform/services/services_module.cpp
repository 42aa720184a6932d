/*
 * Leaves the start of a frame to deliverCompletions, keeping no state.
 */
#include "platform/services/services_module.h"

#include "platform/services/game_services.h"

namespace platform::services {

void ServicesModule::beginFrame() { deliverCompletions(); }

}  // namespace platform::services
