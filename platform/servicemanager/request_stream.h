#ifndef TAVRIN_SERVICEMANAGER_REQUEST_STREAM_H
#define TAVRIN_SERVICEMANAGER_REQUEST_STREAM_H

#include "BinderWire.h"
#include "service_table.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace servicemanager {

// The request frames of one client as they arrive, in pieces of any size and
// with no socket: each whole frame is answered as soon as its last byte is in,
// and the start of a frame still coming is kept until the rest of it comes.
class RequestStream {
public:
    // Takes one reply frame; false when it could not go out.
    using ReplySink = std::function<bool(const std::vector<uint8_t>& frame)>;

    explicit RequestStream(const ServiceTable& table) : mTable(&table) {}

    // False when a frame announces more than kMaxParcelSize bytes or a reply
    // could not go out: the client is to be dropped.
    bool take(const uint8_t* bytes, size_t length, const ReplySink& send);

private:
    const ServiceTable* mTable;
    std::vector<uint8_t> mPending;
};

}  // namespace servicemanager

#endif
