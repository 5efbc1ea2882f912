#ifndef ANDROID_IBINDER_H
#define ANDROID_IBINDER_H

#include <utils/Errors.h>
#include <utils/RefBase.h>

#include <cstdint>

// Four characters packed into a transaction code, the first in the most
// significant byte.
#define B_PACK_CHARS(c1, c2, c3, c4) \
    ((((uint32_t)(c1)) << 24) | (((uint32_t)(c2)) << 16) | (((uint32_t)(c3)) << 8) | ((uint32_t)(c4)))

namespace android {

class BpBinder;
class Parcel;

// An object that can be sent transactions, here or in another process.
class IBinder : public RefBase {
public:
    enum {
        FIRST_CALL_TRANSACTION = 0x00000001,
        INTERFACE_TRANSACTION = B_PACK_CHARS('_', 'N', 'T', 'F'),
    };

    // Sends one transaction; the reply is filled when the status is NO_ERROR.
    virtual status_t transact(uint32_t code, const Parcel& data, Parcel* reply,
                              uint32_t flags = 0) = 0;

    // The proxy behind this reference when the object lives in another
    // process, null otherwise.
    virtual BpBinder* remoteBinder();

protected:
    IBinder();
    ~IBinder() override;
};

}  // namespace android

#endif
