// libFuzzer target: the data-document reader on any text, then every value of the document
// visited the way loaders visit them. A DataError is the expected answer to a bad input.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/data_document.h"

namespace {

using platform::core::DataNode;

void visit(DataNode node) {
    (void)node.kindName();
    (void)node.path();
    (void)node.key();
    switch (node.kind()) {
        case DataNode::Kind::boolean: (void)node.boolean(); break;
        case DataNode::Kind::integer: (void)node.integer(); [[fallthrough]];
        case DataNode::Kind::number: (void)node.number(); break;
        case DataNode::Kind::string: (void)node.text(); break;
        case DataNode::Kind::array:
            for (size_t i = 0; i < node.size(); ++i) visit(node[i]);
            break;
        case DataNode::Kind::object:
            for (DataNode member : node) {
                (void)node.find(member.key());
                (void)node.memberPath(member.key());
                visit(member);
            }
            break;
        case DataNode::Kind::null: break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        auto doc = platform::core::DataDocument::parse(
            std::string_view(reinterpret_cast<const char*>(data), size), "(fuzz)");
        visit(doc.root());
        // A checked object read, as the loaders read their records.
        platform::core::DataObject record(doc.root());
        (void)record.optionalNumber("x", -1e6, 1e6);
        (void)record.flag("on", false);
        record.rejectUnknown();
    } catch (const platform::core::DataError&) {
    }
    return 0;
}
