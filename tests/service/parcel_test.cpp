/*
 * Checks Parcel's wire format by comparing written data word by word against host-order 32-bit
 * words. Reads must return what was written and, on short or malformed data, fail without moving
 * the position. print is checked as text through StringTextOutput. wordsOf and printed are the
 * helpers turning a parcel into those two forms.
 */
#include "string_text_output.h"

#include <binder/Binder.h>
#include <binder/Parcel.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using android::BpBinder;
using android::IBinder;
using android::Parcel;
using android::sp;
using android::String16;

namespace {

std::vector<uint32_t> wordsOf(const Parcel& parcel)
{
    // Integer division drops any trailing bytes that do not fill a whole word.
    std::vector<uint32_t> words(parcel.dataSize() / 4);
    std::memcpy(words.data(), parcel.data(), words.size() * 4);
    return words;
}

std::string printed(const Parcel& parcel)
{
    StringTextOutput out;
    parcel.print(out, 0);
    return out.text();
}

// Not a proxy: it has no handle that another process could use.
class LocalBinder : public IBinder {
public:
    // Every transaction reports NO_ERROR without reading data or touching the reply.
    android::status_t transact(uint32_t, const Parcel&, Parcel*, uint32_t) override
    {
        return android::NO_ERROR;
    }
};

TEST(ParcelWrite, Int32IsOneHostWord)
{
    Parcel parcel;
    parcel.writeInt32(-2);
    parcel.writeInt32(0x12345678);
    // -2 is stored as its two's-complement word, 0xfffffffe.
    EXPECT_EQ(wordsOf(parcel), (std::vector<uint32_t>{0xfffffffe, 0x12345678}));
    EXPECT_EQ(parcel.dataSize(), 8u);
}

// Length in units, the units, a 0 unit, zeros up to a multiple of 4.
TEST(ParcelWrite, String16LengthUnitsTerminatorPadding)
{
    Parcel parcel;
    parcel.writeString16(String16(""));
    parcel.writeString16(String16("a"));
    parcel.writeString16(String16("ab"));
    parcel.writeString16(String16("ab\xC3\xA9"));
    // A null pointer writes only the length word -1, with no units or terminator, whatever length
    // is passed.
    parcel.writeString16(nullptr, 3);
    // "ab" is 2 units plus the 0 unit, 6 bytes padded to 8, so its words are 0x00620061 and 0. On
    // a little-endian host the first unit sits in the low half. "abé" has 3 units plus the 0 unit,
    // exactly 8 bytes, so it needs no padding word.
    EXPECT_EQ(wordsOf(parcel), (std::vector<uint32_t>{
                                   0x00000000, 0x00000000,              // ""
                                   0x00000001, 0x00000061,              // "a"
                                   0x00000002, 0x00620061, 0x00000000,  // "ab"
                                   0x00000003, 0x00620061, 0x000000e9,  // "abé"
                                   0xffffffff,                          // null
                               }));
}

TEST(ParcelWrite, NullAndRemoteBinderRecords)
{
    Parcel parcel;
    // Each record is six words: a type word, flags 0x17f, then the handle (7 for the proxy) and
    // zeros; the null binder is written as a full record too.
    EXPECT_EQ(parcel.writeStrongBinder(sp<IBinder>()), android::NO_ERROR);
    EXPECT_EQ(parcel.writeStrongBinder(sp<IBinder>(new BpBinder(7))), android::NO_ERROR);
    EXPECT_EQ(wordsOf(parcel), (std::vector<uint32_t>{
                                   0x73622a85, 0x0000017f, 0, 0, 0, 0,
                                   0x73682a85, 0x0000017f, 7, 0, 0, 0,
                               }));
}

TEST(ParcelWrite, LocalBinderIsRefused)
{
    Parcel parcel;
    EXPECT_EQ(parcel.writeStrongBinder(sp<IBinder>(new LocalBinder)), android::BAD_TYPE);
    // A refused write leaves the parcel empty.
    EXPECT_EQ(parcel.dataSize(), 0u);
}

TEST(ParcelWrite, InterfaceTokenIsStrictModeWordAndName)
{
    Parcel parcel;
    parcel.writeInterfaceToken(String16("IEcho"));
    // After 0x100 and length 5, the five units plus the 0 unit make 12 bytes, packed two units per
    // word into three words.
    EXPECT_EQ(wordsOf(parcel), (std::vector<uint32_t>{0x00000100, 0x00000005, 0x00450049,
                                                      0x00680063, 0x0000006f}));
    // Reading consumes the token, so the position goes back to 0 before each check.
    parcel.setDataPosition(0);
    EXPECT_TRUE(parcel.enforceInterface(String16("IEcho")));
    parcel.setDataPosition(0);
    // The whole name must match, so a prefix of it fails.
    EXPECT_FALSE(parcel.enforceInterface(String16("IEch")));
}

TEST(ParcelRead, ReadsBackWhatWasWritten)
{
    Parcel parcel;
    parcel.writeInt32(42);
    parcel.writeString16(String16("h\xC3\xA9llo"));
    parcel.writeString16(nullptr, 0);
    parcel.writeStrongBinder(sp<IBinder>(new BpBinder(3)));
    parcel.writeStrongBinder(sp<IBinder>());
    parcel.setDataPosition(0);
    EXPECT_EQ(parcel.readInt32(), 42);
    EXPECT_EQ(parcel.readString16(), String16("h\xC3\xA9llo"));
    // A string written from a null pointer reads back as an empty String16.
    EXPECT_EQ(parcel.readString16(), String16());
    sp<IBinder> remote = parcel.readStrongBinder();
    ASSERT_NE(remote, nullptr);
    ASSERT_NE(remote->remoteBinder(), nullptr);
    EXPECT_EQ(remote->remoteBinder()->handle(), 3u);
    EXPECT_EQ(parcel.readStrongBinder(), nullptr);
    // Nothing is left, so every record, padding included, was consumed exactly.
    EXPECT_EQ(parcel.dataAvail(), 0u);
}

TEST(ParcelRead, PastTheEndFailsWithoutMoving)
{
    Parcel parcel;
    int32_t value = 9;
    EXPECT_EQ(parcel.readInt32(&value), android::NOT_ENOUGH_DATA);
    EXPECT_EQ(value, 9);
    // The value-returning forms give 0 and nullptr on empty data, and neither moves the position.
    EXPECT_EQ(parcel.readInt32(), 0);
    EXPECT_EQ(parcel.readStrongBinder(), nullptr);
    EXPECT_EQ(parcel.dataPosition(), 0u);
}

// Lengths that run past the data, are negative, or miss their 0 unit.
TEST(ParcelRead, MalformedStringsReadEmpty)
{
    // Length 4 needs 10 bytes where only 4 follow. Length 1 needs 'a' then a 0 unit but finds 'b'.
    // 0xfffffffe is -2 as a signed length.
    const std::vector<std::vector<uint32_t>> malformed = {
        {0x00000004, 0x00620061},
        {0x7fffffff, 0x00620061},
        {0xfffffffe, 0x00620061},
        {0x00000001, 0x00620061},
    };
    for (const std::vector<uint32_t>& words : malformed) {
        Parcel parcel;
        parcel.setData(reinterpret_cast<const uint8_t*>(words.data()), words.size() * 4);
        EXPECT_EQ(parcel.readString16(), String16());
        // A failed string read leaves the position where it started.
        EXPECT_EQ(parcel.dataPosition(), 0u);
    }
}

TEST(ParcelData, SetDataCopiesAndRestartsReading)
{
    uint8_t bytes[] = {1, 0, 0, 0, 2, 0, 0, 0};
    Parcel parcel;
    parcel.writeInt32(5);
    parcel.setData(bytes, sizeof(bytes));
    // Changing the source after setData does not change the 1 read back below; setData also
    // replaced the earlier 5 and restarted reading at 0.
    bytes[0] = 9;
    EXPECT_EQ(parcel.dataSize(), 8u);
    EXPECT_EQ(parcel.readInt32(), 1);
    EXPECT_EQ(parcel.readInt32(), 2);
}

TEST(ParcelPrint, EmptyShortAndLong)
{
    Parcel parcel;
    EXPECT_EQ(printed(parcel), "Parcel(NULL)");
    parcel.writeInt32(0x41424344);
    parcel.writeInt32(-1);
    // Bytes print in memory order, so 0x41424344 shows as DCBA, and each non-printable byte shows
    // as '.'.
    EXPECT_EQ(printed(parcel), "Parcel(41424344 ffffffff 'DCBA....')");
    parcel.writeString16(String16("hi! there"));
    // At five words the output becomes offset-prefixed rows of four words each.
    EXPECT_EQ(printed(parcel),
              "Parcel(\n"
              "  0x00000000: 41424344 ffffffff 00000009 00690068 'DCBA........h.i.'\n"
              "  0x00000010: 00200021 00680074 00720065 00000065 '!. .t.h.e.r.e...')");
}

TEST(ParcelPrint, PartialLastWordShowsItsBytes)
{
    const uint8_t bytes[] = {0x68, 0x00, 0x00, 0x00, 0x41, 0x42, 0x7f};
    Parcel parcel;
    parcel.setData(bytes, sizeof(bytes));
    // Seven bytes give one whole word, then the three leftover bytes 0x41, 0x42, 0x7f, printed
    // most significant first as 7f4241; 0x7f prints as '.'.
    EXPECT_EQ(printed(parcel), "Parcel(00000068 7f4241 'h...AB.')");
}

}  // namespace
