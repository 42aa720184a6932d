// libFuzzer target: glTF binary model files; a bad one is refused with its error, and a good one
// is posed and bounded as the renderer would.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/render/skinned_model.h"
#include "platform/render/skinning.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace platform::render;
    try {
        SkinnedModel model =
            readSkinnedModel(std::string_view(reinterpret_cast<const char*>(data), size), "(fuzz)");
        std::vector<platform::Mat4> skin(model.joints.size());
        (void)posedBounds(model, skin);
        for (const ModelLevel& level : model.levels) {
            for (uint32_t i : level.indices) (void)skinnedPosition(level.vertices.at(i), skin);
            for (const ModelPart& part : level.parts)
                if (part.firstIndex + part.indexCount > level.indices.size()) __builtin_trap();
        }
    } catch (const ModelError&) {
    }
    return 0;
}
