// CameraParameters on text from outside: the camera service hands the module
// a flattened string of any content, and keys and values reach set() from it.
// Input: the flattened text up to the first 0 byte, then operations, each a
// byte choosing what to do and the keys, values and numbers it takes (texts
// end at a 0 byte, numbers are 4 bytes).
#include "fuzz_check.h"
#include "fuzz_input.h"

#include <camera/CameraParameters.h>
#include <utils/String8.h>

#include <cstddef>
#include <cstdint>
#include <string>

using android::CameraParameters;
using android::String8;

namespace {

std::string valueOf(const CameraParameters& params, const std::string& key)
{
    const char* value = params.get(key.c_str());
    return value ? value : "(not set)";
}

bool storable(const std::string& key, const std::string& value)
{
    return !key.empty() && key.find_first_of(";=") == std::string::npos &&
           value.find_first_of(";=") == std::string::npos;
}

// The flattened text reads back as the same settings, and every pair in it
// can be got by its key: keys in ascending order, one "=" in each pair.
void checkFlattened(const CameraParameters& params)
{
    String8 flat = params.flatten();
    std::string text(flat.string(), flat.length());
    FUZZ_CHECK(CameraParameters(flat).flatten() == flat);
    std::string previous;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        std::string pair = text.substr(start, end - start);
        size_t eq = pair.find('=');
        FUZZ_CHECK(eq != std::string::npos && eq > 0);
        std::string key = pair.substr(0, eq);
        FUZZ_CHECK(previous.empty() || previous < key);
        FUZZ_CHECK(valueOf(params, key) == pair.substr(eq + 1));
        previous = key;
        start = end + 1;
    }
}

void checkSize(int width, int height)
{
    FUZZ_CHECK((width == -1 && height == -1) || (width > 0 && height > 0));
}

void setText(CameraParameters& params, FuzzInput& in)
{
    std::string key = in.text();
    std::string value = in.text();
    std::string before = valueOf(params, key);
    params.set(key.c_str(), value.c_str());
    FUZZ_CHECK(valueOf(params, key) == (storable(key, value) ? value : before));
}

void setNumber(CameraParameters& params, FuzzInput& in)
{
    std::string key = in.text();
    int32_t value = in.int32();
    params.set(key.c_str(), value);
    if (storable(key, ""))
        FUZZ_CHECK(params.getInt(key.c_str()) == value);
}

void getAndRemove(CameraParameters& params, FuzzInput& in)
{
    std::string key = in.text();
    const char* value = params.get(key.c_str());
    int number = params.getInt(key.c_str());
    FUZZ_CHECK(value || number == -1);
    params.remove(key.c_str());
    FUZZ_CHECK(!params.get(key.c_str()));
}

void setSizes(CameraParameters& params, FuzzInput& in)
{
    int32_t width = in.int32();
    int32_t height = in.int32();
    bool valid = width > 0 && height > 0;
    int w = 0, h = 0;
    params.setPreviewSize(width, height);
    params.getPreviewSize(&w, &h);
    FUZZ_CHECK(w == (valid ? width : -1) && h == (valid ? height : -1));
    params.setPictureSize(width, height);
    params.getPictureSize(&w, &h);
    FUZZ_CHECK(w == (valid ? width : -1) && h == (valid ? height : -1));
}

void setFormats(CameraParameters& params, FuzzInput& in)
{
    int32_t fps = in.int32();
    params.setPreviewFrameRate(fps);
    FUZZ_CHECK(params.getPreviewFrameRate() == fps);
    std::string format = in.text();
    params.setPreviewFormat(format.c_str());
    params.setPictureFormat(format.c_str());
    if (storable("format", format)) {
        FUZZ_CHECK(valueOf(params, CameraParameters::KEY_PREVIEW_FORMAT) == format);
        FUZZ_CHECK(valueOf(params, CameraParameters::KEY_PICTURE_FORMAT) == format);
    }
}

// The getters of whatever is set: a size is either valid or -1 by -1.
void readGetters(const CameraParameters& params)
{
    int w = 0, h = 0;
    params.getPreviewSize(&w, &h);
    checkSize(w, h);
    params.getPictureSize(&w, &h);
    checkSize(w, h);
    params.getPreviewSize(nullptr, nullptr);
    params.getPreviewFrameRate();
    params.getPreviewFormat();
    params.getPictureFormat();
}

void runOperation(CameraParameters& params, FuzzInput& in)
{
    switch (in.byte() % 7) {
    case 0:
        setText(params, in);
        break;
    case 1:
        setNumber(params, in);
        break;
    case 2:
        getAndRemove(params, in);
        break;
    case 3:
        setSizes(params, in);
        break;
    case 4:
        setFormats(params, in);
        break;
    case 5: {
        // Any bytes, 0 among them, as a String8 can hold them.
        std::string flat = in.bytes(in.byte());
        params.unflatten(String8(flat.data(), flat.size()));
        break;
    }
    case 6:
        readGetters(params);
        break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    std::string flat = in.text();
    CameraParameters params(String8(flat.data(), flat.size()));
    checkFlattened(params);
    readGetters(params);
    while (!in.empty())
        runOperation(params, in);
    checkFlattened(params);
    return 0;
}
