#ifndef TAVRIN_FUZZ_FUZZ_INPUT_H
#define TAVRIN_FUZZ_FUZZ_INPUT_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// Takes values off the front of a fuzzer's input. Reading past the end is no
// error: a byte or number that is not there reads as 0 and a text as empty,
// so every input, however short, is a run.
class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : mData(data), mSize(size) {}

    bool empty() const { return mPos >= mSize; }
    size_t left() const { return mSize - mPos; }

    uint8_t byte() { return empty() ? 0 : mData[mPos++]; }

    int32_t int32()
    {
        uint32_t value = 0;
        size_t count = left() < sizeof(value) ? left() : sizeof(value);
        std::memcpy(&value, mData + mPos, count);
        mPos += count;
        return static_cast<int32_t>(value);
    }

    // The bytes up to the next 0 byte, which is taken and dropped, or to the end.
    std::string text()
    {
        const void* stop = std::memchr(mData + mPos, 0, left());
        size_t end = stop ? static_cast<size_t>(static_cast<const uint8_t*>(stop) - mData) : mSize;
        std::string taken(reinterpret_cast<const char*>(mData + mPos), end - mPos);
        mPos = stop ? end + 1 : end;
        return taken;
    }

    // Up to `count` bytes.
    std::string bytes(size_t count)
    {
        if (count > left())
            count = left();
        std::string taken(reinterpret_cast<const char*>(mData + mPos), count);
        mPos += count;
        return taken;
    }

    std::string rest() { return bytes(left()); }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mPos = 0;
};

#endif
