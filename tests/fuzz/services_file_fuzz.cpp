// libFuzzer target: the game-services file as found on disk, opened and read back as the
// leaderboard and achievements panels read it, then written as a win writes it. A damaged file
// is set aside and a fresh one started; a std::runtime_error naming the file is the only other
// acceptable answer.

#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "fuzz_file.h"
#include "platform/core/log.h"
#include "platform/services/local_game_services.h"

namespace {

const platform::services::ServicesCatalogue kCatalogue{
    {{"CgkI_leaderboard", "Leaders"}},
    {{"CgkI_first", "First", "One down."}, {"CgkI_second", "Second", "Two down."}}};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::log::setEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputFile file(data, size, "prefs-services.db");
    try {
        platform::services::LocalGameServices services({file.path(), "fuzz", false}, kCatalogue);
        services.authenticate({});
        platform::services::deliverCompletions();
        for (const auto& board : kCatalogue.leaderboards) (void)services.leaderboard(board.id);
        (void)services.leaderboard("");
        (void)services.achievements();
        services.reportScore(450, kCatalogue.leaderboards[0].id, {});
        services.reportProgress(kCatalogue.achievements[0].id, 100.0, {});
        platform::services::deliverCompletions();
        (void)services.leaderboard(kCatalogue.leaderboards[0].id);
    } catch (const std::runtime_error&) {
    }
    return 0;
}
