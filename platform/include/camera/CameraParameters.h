#ifndef ANDROID_HARDWARE_CAMERA_PARAMETERS_H
#define ANDROID_HARDWARE_CAMERA_PARAMETERS_H

#include <utils/String8.h>

#include <map>
#include <string>

namespace android {

// Camera settings as key/value text. Flattened, they read
// "key1=value1;key2=value2" with the keys in ascending order.
class CameraParameters {
public:
    CameraParameters();
    explicit CameraParameters(const String8& params);
    ~CameraParameters();

    String8 flatten() const;
    // Replaces every setting with those of the flattened text, which ends at
    // its first 0 byte; a pair without "=" is passed over.
    void unflatten(const String8& params);

    // Keys and values may hold neither "=" nor ";": such a set is refused.
    void set(const char* key, const char* value);
    void set(const char* key, int value);
    // Null when the key is not set.
    const char* get(const char* key) const;
    // -1 when the key is not set.
    int getInt(const char* key) const;
    void remove(const char* key);

    void setPreviewSize(int width, int height);
    // -1, -1 when no valid size is set.
    void getPreviewSize(int* width, int* height) const;
    void setPreviewFrameRate(int fps);
    int getPreviewFrameRate() const;
    void setPreviewFormat(const char* format);
    const char* getPreviewFormat() const;
    void setPictureSize(int width, int height);
    void getPictureSize(int* width, int* height) const;
    void setPictureFormat(const char* format);
    const char* getPictureFormat() const;

    static const char KEY_PREVIEW_SIZE[];
    static const char KEY_SUPPORTED_PREVIEW_SIZES[];
    static const char KEY_PREVIEW_FORMAT[];
    static const char KEY_SUPPORTED_PREVIEW_FORMATS[];
    static const char KEY_PREVIEW_FRAME_RATE[];
    static const char KEY_PICTURE_SIZE[];
    static const char KEY_SUPPORTED_PICTURE_SIZES[];
    static const char KEY_PICTURE_FORMAT[];
    static const char KEY_SUPPORTED_VIDEO_SIZES[];

    static const char PIXEL_FORMAT_YUV422SP[];
    static const char PIXEL_FORMAT_YUV420SP[];  // YCrCb 4:2:0 semi-planar
    static const char PIXEL_FORMAT_RGB565[];
    static const char PIXEL_FORMAT_JPEG[];

private:
    std::map<std::string, std::string> mMap;
};

}  // namespace android

#endif
