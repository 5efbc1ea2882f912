// The service manager's request frames from a client: any bytes can come down
// the socket, cut anywhere. Input: one byte for the size of the pieces the
// bytes arrive in, then the bytes. The same bytes, arriving whole and in
// pieces, must get the same replies.
#include "fuzz_check.h"
#include "fuzz_input.h"

#include "request_stream.h"
#include "service_table.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using android::ReplyHeader;
using android::String16;
using android::TransactionHeader;
using servicemanager::HostedService;
using servicemanager::RequestStream;
using servicemanager::ServiceKind;
using servicemanager::ServiceTable;

namespace {

// One service of each kind, at handles 1 to 6.
const ServiceTable& hostedServices()
{
    static const ServiceTable table = [] {
        ServiceTable services;
        services.add({String16("plain"), String16("tavrin.IPlain"), ServiceKind::Plain});
        services.add({String16("echo"), String16("tavrin.IEcho"), ServiceKind::Echo});
        services.add({String16("code"), String16("tavrin.ICode"), ServiceKind::Code});
        services.add({String16("mute"), String16(""), ServiceKind::NoDescriptor});
        services.add({String16("gone"), String16(""), ServiceKind::Dead});
        services.add({String16("caf\xC3\xA9"), String16("tavrin.I\xC3\xA9"), ServiceKind::Plain});
        return services;
    }();
    return table;
}

struct Replies {
    std::vector<std::vector<uint8_t>> frames;
    bool kept = true;  // false once the stream asked for the client to be dropped
};

// A reply frame is its header and exactly the parcel the header announces.
bool takeReply(Replies* replies, const std::vector<uint8_t>& frame)
{
    FUZZ_CHECK(frame.size() >= sizeof(ReplyHeader));
    ReplyHeader header;
    std::memcpy(&header, frame.data(), sizeof(header));
    FUZZ_CHECK(header.size == frame.size() - sizeof(header));
    FUZZ_CHECK(header.size <= android::kMaxParcelSize);
    replies->frames.push_back(frame);
    return true;
}

Replies feed(const std::string& bytes, size_t piece)
{
    Replies replies;
    RequestStream stream(hostedServices());
    auto sink = [&replies](const std::vector<uint8_t>& frame) {
        return takeReply(&replies, frame);
    };
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    for (size_t at = 0; at < bytes.size() && replies.kept; at += piece) {
        size_t length = std::min(piece, bytes.size() - at);
        replies.kept = stream.take(data + at, length, sink);
    }
    return replies;
}

// The whole frames at the start of the bytes, up to one larger than allowed.
struct Frames {
    size_t count = 0;
    bool oversized = false;
};

Frames framesIn(const std::string& bytes)
{
    Frames frames;
    size_t at = 0;
    while (bytes.size() - at >= sizeof(TransactionHeader)) {
        TransactionHeader header;
        std::memcpy(&header, bytes.data() + at, sizeof(header));
        if (header.size > android::kMaxParcelSize) {
            frames.oversized = true;
            break;
        }
        if (bytes.size() - at - sizeof(header) < header.size)
            break;
        ++frames.count;
        at += sizeof(header) + header.size;
    }
    return frames;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    size_t piece = in.byte() % 32 + 1;
    std::string bytes = in.rest();
    Replies whole = feed(bytes, bytes.size() ? bytes.size() : 1);
    Replies pieces = feed(bytes, piece);
    Frames frames = framesIn(bytes);
    FUZZ_CHECK(whole.frames.size() == frames.count && whole.kept == !frames.oversized);
    FUZZ_CHECK(pieces.frames == whole.frames && pieces.kept == whole.kept);
    return 0;
}
