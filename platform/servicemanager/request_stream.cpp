/*
 * Splits one client's bytes into request frames, each a TransactionHeader followed by header.size
 * parcel bytes, and answers each frame through the ServiceTable. Bytes gather in mPending. take
 * answers every whole frame and then keeps only the unconsumed tail.
 */
#include "request_stream.h"

#include <binder/Parcel.h>

#include <cstring>

using android::Parcel;
using android::ReplyHeader;
using android::TransactionHeader;

namespace servicemanager {

namespace {

// The status of the transaction, the size of the reply parcel and the parcel.
std::vector<uint8_t> replyFrame(const ServiceTable& table, const TransactionHeader& header,
                                const uint8_t* data)
{
    Parcel request, reply;
    request.setData(data, header.size);
    // The size field is filled in only after the transaction has written the reply parcel.
    ReplyHeader answer{table.transact(header.handle, header.code, request, &reply), 0};
    answer.size = static_cast<uint32_t>(reply.dataSize());
    std::vector<uint8_t> frame(sizeof(answer) + reply.dataSize());
    std::memcpy(frame.data(), &answer, sizeof(answer));
    if (reply.dataSize() > 0)
        std::memcpy(frame.data() + sizeof(answer), reply.data(), reply.dataSize());
    return frame;
}

}  // namespace

bool RequestStream::take(const uint8_t* bytes, size_t length, const ReplySink& send)
{
    mPending.insert(mPending.end(), bytes, bytes + length);
    size_t used = 0;
    while (mPending.size() - used >= sizeof(TransactionHeader)) {
        TransactionHeader header;
        std::memcpy(&header, mPending.data() + used, sizeof(header));
        // This is checked before waiting for the body, so a header announcing too much ends the
        // client rather than being buffered.
        if (header.size > android::kMaxParcelSize)
            return false;
        if (mPending.size() - used - sizeof(header) < header.size)
            break;
        if (!send(replyFrame(*mTable, header, mPending.data() + used + sizeof(header))))
            return false;
        used += sizeof(header) + header.size;
    }
    // Erasing once after the loop shifts the remaining bytes once per call rather than once per
    // frame.
    mPending.erase(mPending.begin(), mPending.begin() + static_cast<long>(used));
    return true;
}

}  // namespace servicemanager
