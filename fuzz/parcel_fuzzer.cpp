// Parcel reads on bytes from outside: a reply parcel is whatever the other
// process sent. Input: a count byte, that many operations of two bytes each
// (what to do, an argument), then the parcel's data. Reads run in the order
// the operations give, from wherever the position stands.
#include "fuzz_check.h"
#include "fuzz_input.h"
#include "string_text_output.h"

#include <binder/Binder.h>
#include <binder/IServiceManager.h>
#include <binder/Parcel.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

using android::IBinder;
using android::Parcel;
using android::sp;
using android::String16;

namespace {

// The bytes a string takes in a parcel: its length word, its units and 0
// unit padded to 4 bytes.
size_t stringSize(const String16& text)
{
    return 4 + (((text.size() + 1) * 2 + 3) & ~static_cast<size_t>(3));
}

// A read that fails leaves the position where it was; one that works moves
// it by whole words.
void checkMoved(size_t before, size_t after, bool read, size_t size)
{
    FUZZ_CHECK(read ? after == before + size : after == before);
}

void readInt32(const Parcel& parcel)
{
    size_t before = parcel.dataPosition();
    size_t avail = parcel.dataAvail();
    int32_t value = 0;
    bool read = parcel.readInt32(&value) == android::NO_ERROR;
    FUZZ_CHECK(read == (avail >= 4));
    checkMoved(before, parcel.dataPosition(), read, 4);
    if (!read)
        FUZZ_CHECK(parcel.readInt32() == 0);
}

// A string read back writes as many bytes as it took, except the null one,
// which takes one word and reads as the empty string.
void readString16(const Parcel& parcel)
{
    size_t before = parcel.dataPosition();
    String16 text(u"unread", 6);
    bool read = parcel.readString16(&text) == android::NO_ERROR;
    size_t after = parcel.dataPosition();
    if (!read) {
        FUZZ_CHECK(text == String16(u"unread", 6));
        FUZZ_CHECK(after == before);
        FUZZ_CHECK(parcel.readString16().size() == 0);
        FUZZ_CHECK(parcel.dataPosition() == before);
        return;
    }
    FUZZ_CHECK(after - before == stringSize(text) || (after - before == 4 && text.size() == 0));
    Parcel copy;
    copy.writeString16(text);
    copy.setDataPosition(0);
    FUZZ_CHECK(copy.readString16() == text);
    FUZZ_CHECK(copy.dataAvail() == 0);
}

void readStrongBinder(const Parcel& parcel)
{
    size_t before = parcel.dataPosition();
    size_t avail = parcel.dataAvail();
    sp<IBinder> binder = parcel.readStrongBinder();
    checkMoved(before, parcel.dataPosition(), avail >= 24, 24);
    if (binder == nullptr)
        return;
    FUZZ_CHECK(binder->remoteBinder() != nullptr);
    Parcel copy;
    FUZZ_CHECK(copy.writeStrongBinder(binder) == android::NO_ERROR);
    copy.setDataPosition(0);
    sp<IBinder> again = copy.readStrongBinder();
    FUZZ_CHECK(again != nullptr &&
               again->remoteBinder()->handle() == binder->remoteBinder()->handle());
}

// Whatever descriptor the parcel names, a token written with it is accepted
// for that descriptor.
void readInterfaceToken(const Parcel& parcel)
{
    size_t before = parcel.dataPosition();
    bool known = parcel.enforceInterface(android::IServiceManager::interfaceDescriptor());
    parcel.setDataPosition(before);
    int32_t header = 0;
    if (parcel.readInt32(&header) != android::NO_ERROR) {
        FUZZ_CHECK(!known);
        return;
    }
    String16 descriptor = parcel.readString16();
    Parcel copy;
    copy.writeInterfaceToken(descriptor);
    copy.setDataPosition(0);
    FUZZ_CHECK(copy.enforceInterface(descriptor));
    FUZZ_CHECK(!known || descriptor == android::IServiceManager::interfaceDescriptor());
}

// "Parcel(NULL)", one line for up to 16 bytes, else a row per 16 bytes.
void print(const Parcel& parcel)
{
    StringTextOutput out;
    parcel.print(out, 0);
    const std::string& text = out.text();
    size_t size = parcel.dataSize();
    FUZZ_CHECK(text.compare(0, 7, "Parcel(") == 0 && text.back() == ')');
    FUZZ_CHECK((size == 0) == (text == "Parcel(NULL)"));
    size_t rows = size > 16 ? (size + 15) / 16 : 0;
    FUZZ_CHECK(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) == rows);
}

void writeInt32(Parcel& parcel, uint8_t argument)
{
    size_t end = parcel.dataSize();
    int32_t value = -static_cast<int32_t>(argument);
    parcel.setDataPosition(end);
    parcel.writeInt32(value);
    FUZZ_CHECK(parcel.dataSize() == end + 4 && parcel.dataPosition() == end + 4);
    parcel.setDataPosition(end);
    FUZZ_CHECK(parcel.readInt32() == value);
}

void runOperation(Parcel& parcel, uint8_t operation, uint8_t argument)
{
    switch (operation % 8) {
    case 0:
        readInt32(parcel);
        break;
    case 1:
        readString16(parcel);
        break;
    case 2:
        readStrongBinder(parcel);
        break;
    case 3:
        readInterfaceToken(parcel);
        break;
    case 4:
        // Anywhere, unaligned and past the end too.
        parcel.setDataPosition(argument);
        break;
    case 5:
        print(parcel);
        break;
    case 6:
        writeInt32(parcel, argument);
        break;
    case 7:
        FUZZ_CHECK(parcel.dataAvail() ==
                   (parcel.dataPosition() < parcel.dataSize()
                        ? parcel.dataSize() - parcel.dataPosition()
                        : 0));
        break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    std::string operations = in.bytes(in.byte() * 2u);
    std::string bytes = in.rest();
    Parcel parcel;
    parcel.setData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    for (size_t i = 0; i + 1 < operations.size(); i += 2)
        runOperation(parcel, static_cast<uint8_t>(operations[i]),
                     static_cast<uint8_t>(operations[i + 1]));
    print(parcel);
    return 0;
}
