#include <binder/Parcel.h>

#include <binder/Binder.h>
#include <binder/IBinder.h>
#include <binder/TextOutput.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace android {

namespace {

// The record of a strong binder reference, laid out as the kernel driver's
// flat_binder_object on a 64-bit system.
struct FlatBinderObject {
    uint32_t type;
    uint32_t flags;
    uint64_t object;
    uint64_t cookie;
};
static_assert(sizeof(FlatBinderObject) == 24, "binder record is 24 bytes");

constexpr uint32_t BINDER_TYPE_BINDER = B_PACK_CHARS('s', 'b', '*', 0x85);
constexpr uint32_t BINDER_TYPE_HANDLE = B_PACK_CHARS('s', 'h', '*', 0x85);
// Lowest scheduling priority (0x7f) and "accepts descriptors" (0x100).
constexpr uint32_t FLAT_BINDER_FLAGS = 0x17f;

// The strict-mode word at the head of every interface token. This stand-in
// has no strict mode, so the word only carries its "gather penalties" flag.
constexpr int32_t STRICT_MODE_PENALTY_GATHER = 0x100;

constexpr size_t kBytesPerRow = 16;

size_t pad4(size_t length)
{
    return (length + 3) & ~static_cast<size_t>(3);
}

}  // namespace

Parcel::Parcel() : mDataPos(0) {}

Parcel::~Parcel() = default;

const uint8_t* Parcel::data() const
{
    return mData.data();
}

size_t Parcel::dataSize() const
{
    return mData.size();
}

size_t Parcel::dataAvail() const
{
    return mDataPos < mData.size() ? mData.size() - mDataPos : 0;
}

size_t Parcel::dataPosition() const
{
    return mDataPos;
}

void Parcel::setDataPosition(size_t position) const
{
    mDataPos = position;
}

status_t Parcel::setData(const uint8_t* buffer, size_t length)
{
    if (length > 0 && !buffer)
        return BAD_VALUE;
    mData.assign(buffer, buffer + length);
    mDataPos = 0;
    return NO_ERROR;
}

status_t Parcel::writePadded(const void* bytes, size_t length)
{
    const uint8_t* first = static_cast<const uint8_t*>(bytes);
    mData.insert(mData.end(), first, first + length);
    mData.resize(mData.size() + pad4(length) - length, 0);
    mDataPos = mData.size();
    return NO_ERROR;
}

const uint8_t* Parcel::readPadded(size_t length) const
{
    size_t padded = pad4(length);
    if (padded < length || padded > dataAvail())
        return nullptr;
    const uint8_t* at = mData.data() + mDataPos;
    mDataPos += padded;
    return at;
}

status_t Parcel::writeInt32(int32_t value)
{
    return writePadded(&value, sizeof(value));
}

status_t Parcel::writeString16(const String16& text)
{
    return writeString16(text.string(), text.size());
}

status_t Parcel::writeString16(const char16_t* units, size_t length)
{
    if (!units)
        return writeInt32(-1);
    if (length >= static_cast<size_t>(INT32_MAX))
        return BAD_VALUE;
    writeInt32(static_cast<int32_t>(length));
    size_t bytes = (length + 1) * sizeof(char16_t);
    size_t at = mData.size();
    mData.resize(at + pad4(bytes), 0);
    std::memcpy(&mData[at], units, length * sizeof(char16_t));
    mDataPos = mData.size();
    return NO_ERROR;
}

status_t Parcel::writeStrongBinder(const sp<IBinder>& binder)
{
    FlatBinderObject record{BINDER_TYPE_BINDER, FLAT_BINDER_FLAGS, 0, 0};
    if (binder != nullptr) {
        BpBinder* remote = binder->remoteBinder();
        // A local object has no handle that another process could use.
        if (!remote)
            return BAD_TYPE;
        record.type = BINDER_TYPE_HANDLE;
        record.object = remote->handle();
    }
    return writePadded(&record, sizeof(record));
}

status_t Parcel::writeInterfaceToken(const String16& interface)
{
    writeInt32(STRICT_MODE_PENALTY_GATHER);
    return writeString16(interface);
}

status_t Parcel::readInt32(int32_t* value) const
{
    const uint8_t* at = readPadded(sizeof(*value));
    if (!at)
        return NOT_ENOUGH_DATA;
    std::memcpy(value, at, sizeof(*value));
    return NO_ERROR;
}

int32_t Parcel::readInt32() const
{
    int32_t value = 0;
    readInt32(&value);
    return value;
}

String16 Parcel::readString16() const
{
    String16 text;
    readString16(&text);
    return text;
}

status_t Parcel::readString16(String16* text) const
{
    size_t start = mDataPos;
    int32_t length = 0;
    if (readInt32(&length) != NO_ERROR)
        return NOT_ENOUGH_DATA;
    if (length == -1) {
        *text = String16();
        return NO_ERROR;
    }
    if (length < 0) {
        mDataPos = start;
        return NOT_ENOUGH_DATA;
    }
    size_t count = static_cast<size_t>(length);
    // Its units and their 0 unit must lie in the data; checked before the
    // byte count is formed, which would wrap on a 32-bit processor.
    if (count >= dataAvail() / sizeof(char16_t)) {
        mDataPos = start;
        return NOT_ENOUGH_DATA;
    }
    const uint8_t* at = readPadded((count + 1) * sizeof(char16_t));
    char16_t terminator = 1;
    if (at)
        std::memcpy(&terminator, at + count * sizeof(char16_t), sizeof(terminator));
    // A string must end in its 0 unit where its length says.
    if (terminator != 0) {
        mDataPos = start;
        return NOT_ENOUGH_DATA;
    }
    // Names and descriptors are short: those need no allocation of their own.
    char16_t local[64];
    std::vector<char16_t> large(count < std::size(local) ? 0 : count);
    char16_t* units = large.empty() ? local : large.data();
    std::memcpy(units, at, count * sizeof(char16_t));
    *text = String16(units, count);
    return NO_ERROR;
}

sp<IBinder> Parcel::readStrongBinder() const
{
    const uint8_t* at = readPadded(sizeof(FlatBinderObject));
    if (!at)
        return nullptr;
    FlatBinderObject record;
    std::memcpy(&record, at, sizeof(record));
    if (record.type != BINDER_TYPE_HANDLE)
        return nullptr;
    return sp<IBinder>(new BpBinder(static_cast<uint32_t>(record.object)));
}

bool Parcel::enforceInterface(const String16& interface) const
{
    int32_t header = 0;
    if (readInt32(&header) != NO_ERROR)
        return false;
    return readString16() == interface;
}

// Empty: "Parcel(NULL)". Up to 16 bytes, on one line:
//   Parcel(00000100 00000005 '........')
// Longer, one row of up to 16 bytes per line with its offset:
//   Parcel(
//     0x00000000: 00000100 00000005 00450049 00680063 '........I.E.c.h.'
//     0x00000010: 0000006f                            'o...')
// Words are the 32-bit values as the host reads them; a last word of fewer
// than 4 bytes shows only the digits of the bytes it has. The quoted column
// holds the bytes in memory order, "." for any byte that is not printable.
void Parcel::print(TextOutput& to, uint32_t) const
{
    to << "Parcel(";
    if (mData.empty()) {
        to << "NULL)";
        return;
    }
    bool rows = mData.size() > kBytesPerRow;
    for (size_t row = 0; row < mData.size(); row += kBytesPerRow) {
        size_t end = std::min(row + kBytesPerRow, mData.size());
        char text[64];
        if (rows) {
            std::snprintf(text, sizeof(text), "\n  0x%08zx: ", row);
            to << text;
        }
        size_t width = 0;
        for (size_t word = row; word < end; word += 4) {
            size_t count = std::min<size_t>(4, end - word);
            uint32_t value = 0;
            std::memcpy(&value, &mData[word], count);
            int written = std::snprintf(text, sizeof(text), "%s%0*x", word > row ? " " : "",
                                        static_cast<int>(count * 2), value);
            to << text;
            width += static_cast<size_t>(written);
        }
        // Rows keep the quoted column in one place.
        if (rows)
            for (; width < 35; ++width)
                to << ' ';
        to << " '";
        for (size_t i = row; i < end; ++i)
            to << static_cast<char>(mData[i] >= 0x20 && mData[i] < 0x7f ? mData[i] : '.');
        to << "'";
    }
    to << ")";
}

}  // namespace android
