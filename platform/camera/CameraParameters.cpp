/*
 * Keeps camera settings as a map from text keys to text values, and turns that map into one string
 * of key=value pairs joined by ';' and back again. Every write, whether through set or unflatten,
 * must pass is_storable, so flatten never puts a separator inside a key or value and its output
 * reads back as the same pairs. The typed accessors are built on set and get: sizes are stored as
 * "<width>x<height>" and numbers as decimal text, and a read returns -1 when the stored text does
 * not parse.
 */
#include <camera/CameraParameters.h>

#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>

namespace android {

const char CameraParameters::KEY_PREVIEW_SIZE[] = "preview-size";
const char CameraParameters::KEY_SUPPORTED_PREVIEW_SIZES[] = "preview-size-values";
const char CameraParameters::KEY_PREVIEW_FORMAT[] = "preview-format";
const char CameraParameters::KEY_SUPPORTED_PREVIEW_FORMATS[] = "preview-format-values";
const char CameraParameters::KEY_PREVIEW_FRAME_RATE[] = "preview-frame-rate";
const char CameraParameters::KEY_PICTURE_SIZE[] = "picture-size";
const char CameraParameters::KEY_SUPPORTED_PICTURE_SIZES[] = "picture-size-values";
const char CameraParameters::KEY_PICTURE_FORMAT[] = "picture-format";
const char CameraParameters::KEY_SUPPORTED_VIDEO_SIZES[] = "video-size-values";

const char CameraParameters::PIXEL_FORMAT_YUV422SP[] = "yuv422sp";
const char CameraParameters::PIXEL_FORMAT_YUV420SP[] = "yuv420sp";
const char CameraParameters::PIXEL_FORMAT_RGB565[] = "rgb565";
const char CameraParameters::PIXEL_FORMAT_JPEG[] = "jpeg";

namespace {

const char kPairSeparator = ';';
const char kKeyValueSeparator = '=';

// A key must be non-empty; neither keys nor values may hold a separator,
// since the flattened text could not be read back otherwise.
bool is_storable(const std::string& key, const std::string& value)
{
    // The trailing 0 makes this a C string for find_first_of, so only the two separators are
    // searched for.
    const char separators[] = {kPairSeparator, kKeyValueSeparator, '\0'};
    return !key.empty() && key.find_first_of(separators) == std::string::npos &&
           value.find_first_of(separators) == std::string::npos;
}

// Whole-text decimal conversion: "12abc", "" and out-of-range values fail.
bool parse_int(const char* text, int* value)
{
    if (!text || !*text)
        return false;
    char* end = nullptr;
    // strtol sets errno only on failure, so it is cleared first; a leftover value from an earlier
    // call would otherwise reject good text.
    errno = 0;
    long parsed = strtol(text, &end, 10);
    // A nonzero *end means text after the digits: "12abc" stops at 'a' and fails. Where long is 64
    // bits, "3000000000" parses without error and is caught by the INT_MAX bound.
    if (errno || *end || parsed < INT_MIN || parsed > INT_MAX)
        return false;
    *value = static_cast<int>(parsed);
    return true;
}

// "<width>x<height>" with both dimensions positive decimal numbers.
bool parse_size(const char* text, int* width, int* height)
{
    if (!text)
        return false;
    // The first 'x' splits the text: "640x480" gives "640" and "480", while "640x480x2" leaves
    // "480x2" for the height, which parse_int refuses.
    const char* x = strchr(text, 'x');
    if (!x)
        return false;
    std::string w(text, static_cast<size_t>(x - text));
    int parsed_w = 0;
    int parsed_h = 0;
    // Zero and negative sizes are refused: "-640x480" parses its width to -640 and fails here.
    if (!parse_int(w.c_str(), &parsed_w) || !parse_int(x + 1, &parsed_h) || parsed_w <= 0 ||
        parsed_h <= 0)
        return false;
    *width = parsed_w;
    *height = parsed_h;
    return true;
}

// Both outputs are set to -1 together when the text is missing or malformed, so a caller never
// gets half a size. A null output pointer is skipped.
void get_size(const char* text, int* width, int* height)
{
    int w = -1;
    int h = -1;
    if (!parse_size(text, &w, &h)) {
        w = -1;
        h = -1;
    }
    if (width)
        *width = w;
    if (height)
        *height = h;
}

// Nothing is checked here: size_text(0, 480) gives "0x480", which set stores but get_size later
// reads back as -1, -1.
std::string size_text(int width, int height)
{
    return std::to_string(width) + "x" + std::to_string(height);
}

}  // namespace

CameraParameters::CameraParameters() = default;

CameraParameters::CameraParameters(const String8& params)
{
    unflatten(params);
}

CameraParameters::~CameraParameters() = default;

String8 CameraParameters::flatten() const
{
    // No ';' comes before the first pair or after the last, and an empty map gives the empty
    // string; {a:1, b:2} becomes "a=1;b=2" in the map's iteration order.
    std::string flat;
    for (const auto& [key, value] : mMap) {
        if (!flat.empty())
            flat += kPairSeparator;
        flat += key;
        flat += kKeyValueSeparator;
        flat += value;
    }
    return String8(flat.c_str(), flat.size());
}

void CameraParameters::unflatten(const String8& params)
{
    // Cleared first, so afterwards the map holds only what this text carries, even when every pair
    // in it is refused.
    mMap.clear();
    // The text is a C string on its way between processes: whatever follows
    // a 0 byte is not part of it, and a key holding one could never be got.
    std::string text(params.string(), strnlen(params.string(), params.length()));
    size_t start = 0;
    // The loop runs while start <= size so that the last pair, which has no ';' after it, is still
    // read. For "a=1;;b=" (7 chars) it reads "a=1", then "" (no '=', dropped), then "b=" (stored
    // with an empty value), and stops when start reaches 8.
    while (start <= text.size()) {
        size_t end = text.find(kPairSeparator, start);
        if (end == std::string::npos)
            end = text.size();
        std::string pair = text.substr(start, end - start);
        // The split is at the first '=': "k=a=b" gives the value "a=b", which is_storable refuses,
        // so the whole pair is dropped.
        size_t eq = pair.find(kKeyValueSeparator);
        if (eq != std::string::npos) {
            std::string key = pair.substr(0, eq);
            std::string value = pair.substr(eq + 1);
            // When a key appears twice, the later pair overwrites the earlier one.
            if (is_storable(key, value))
                mMap[key] = value;
        }
        start = end + 1;
    }
}

// A null or unstorable key or value is dropped silently and leaves any earlier value in place; the
// caller gets no sign of it.
void CameraParameters::set(const char* key, const char* value)
{
    if (!key || !value)
        return;
    if (!is_storable(key, value))
        return;
    mMap[key] = value;
}

// The value is written in decimal, so -1 is stored as "-1".
void CameraParameters::set(const char* key, int value)
{
    set(key, std::to_string(value).c_str());
}

// The result points into the stored value, so a later set, remove or unflatten may invalidate it.
const char* CameraParameters::get(const char* key) const
{
    if (!key)
        return nullptr;
    auto it = mMap.find(key);
    return it == mMap.end() ? nullptr : it->second.c_str();
}

// Returns -1 for a missing key, for text that is not a number and for a stored "-1" alike, so
// callers cannot tell these apart.
int CameraParameters::getInt(const char* key) const
{
    int value = -1;
    if (!parse_int(get(key), &value))
        return -1;
    return value;
}

// A null key is ignored.
void CameraParameters::remove(const char* key)
{
    if (key)
        mMap.erase(key);
}

void CameraParameters::setPreviewSize(int width, int height)
{
    set(KEY_PREVIEW_SIZE, size_text(width, height).c_str());
}

void CameraParameters::getPreviewSize(int* width, int* height) const
{
    get_size(get(KEY_PREVIEW_SIZE), width, height);
}

void CameraParameters::setPreviewFrameRate(int fps)
{
    set(KEY_PREVIEW_FRAME_RATE, fps);
}

int CameraParameters::getPreviewFrameRate() const
{
    return getInt(KEY_PREVIEW_FRAME_RATE);
}

// A null format is dropped by set, so the earlier format stays.
void CameraParameters::setPreviewFormat(const char* format)
{
    set(KEY_PREVIEW_FORMAT, format);
}

// Null when no preview format has been set.
const char* CameraParameters::getPreviewFormat() const
{
    return get(KEY_PREVIEW_FORMAT);
}

void CameraParameters::setPictureSize(int width, int height)
{
    set(KEY_PICTURE_SIZE, size_text(width, height).c_str());
}

void CameraParameters::getPictureSize(int* width, int* height) const
{
    get_size(get(KEY_PICTURE_SIZE), width, height);
}

void CameraParameters::setPictureFormat(const char* format)
{
    set(KEY_PICTURE_FORMAT, format);
}

const char* CameraParameters::getPictureFormat() const
{
    return get(KEY_PICTURE_FORMAT);
}

}  // namespace android
