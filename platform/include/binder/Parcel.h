#ifndef ANDROID_PARCEL_H
#define ANDROID_PARCEL_H

#include <utils/Errors.h>
#include <utils/String16.h>
#include <utils/StrongPointer.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace android {

class IBinder;
class TextOutput;

// The data of one transaction, a flat run of 4-byte aligned values in host
// byte order:
// - int32: 4 bytes.
// - String16: int32 length in UTF-16 units, the units, a 0 unit, zero bytes
//   up to the next multiple of 4; a null string is the int32 -1 alone.
// - strong binder: a 24-byte record: uint32 type, uint32 flags, 8 bytes of
//   object (a handle in its first 4 bytes for a remote object), 8 bytes of
//   cookie. A null reference is type BINDER_TYPE_BINDER (0x73622a85),
//   flags 0x17f and 16 zero bytes; a remote one is type BINDER_TYPE_HANDLE
//   (0x73682a85), flags 0x17f, the handle and zeros.
// - interface token: the int32 strict-mode header 0x100, then the interface
//   descriptor as a String16.
// Reads go on from the data position; a read past the end fails and leaves
// the position where it was.
class Parcel {
public:
    Parcel();
    ~Parcel();

    const uint8_t* data() const;
    size_t dataSize() const;
    size_t dataAvail() const;
    size_t dataPosition() const;
    void setDataPosition(size_t position) const;
    // Replaces the contents with a copy of the buffer; reading starts over.
    status_t setData(const uint8_t* buffer, size_t length);

    status_t writeInt32(int32_t value);
    status_t writeString16(const String16& text);
    // A null text is written as the null string.
    status_t writeString16(const char16_t* units, size_t length);
    // Only null and remote references can travel in this process's parcels.
    status_t writeStrongBinder(const sp<IBinder>& binder);
    status_t writeInterfaceToken(const String16& interface);

    status_t readInt32(int32_t* value) const;
    // 0 when no int32 is left.
    int32_t readInt32() const;
    // NOT_ENOUGH_DATA, with the position unchanged, for a malformed string;
    // a null string reads as the empty one.
    status_t readString16(String16* text) const;
    // The empty string when the parcel holds a null or malformed string here.
    String16 readString16() const;
    // Null for the null reference, for a malformed record and for a local object.
    sp<IBinder> readStrongBinder() const;
    // Reads an interface token and says whether it names the interface.
    bool enforceInterface(const String16& interface) const;

    // Writes the contents as "Parcel(" + hex dump + ")" (see Parcel.cpp);
    // no flags are defined yet.
    void print(TextOutput& to, uint32_t flags = 0) const;

private:
    Parcel(const Parcel&) = delete;
    Parcel& operator=(const Parcel&) = delete;

    status_t writePadded(const void* bytes, size_t length);
    const uint8_t* readPadded(size_t length) const;

    std::vector<uint8_t> mData;
    mutable size_t mDataPos;
};

}  // namespace android

#endif
