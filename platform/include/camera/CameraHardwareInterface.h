#ifndef ANDROID_HARDWARE_CAMERA_HARDWARE_INTERFACE_H
#define ANDROID_HARDWARE_CAMERA_HARDWARE_INTERFACE_H

#include <binder/IMemory.h>
#include <camera/CameraParameters.h>
#include <ui/Overlay.h>
#include <utils/Errors.h>
#include <utils/RefBase.h>
#include <utils/String16.h>

#include <stddef.h>
#include <stdint.h>

namespace android {

// Callbacks through which a legacy camera library reports events and hands
// over image data; user is the cookie given to setCallbacks, passed back as is.
typedef void (*notify_callback)(int32_t msgType, int32_t ext1, int32_t ext2, void* user);
typedef void (*data_callback)(int32_t msgType, const sp<IMemory>& dataPtr, void* user);
typedef void (*data_callback_timestamp)(int64_t timestamp, int32_t msgType,
                                        const sp<IMemory>& dataPtr, void* user);

// How the legacy library describes a camera: facing then orientation.
struct CameraInfo {
    int32_t facing;
    int32_t orientation;
};

// One camera of a board's legacy camera library. Libraries built against this
// interface depend on the order of its virtual operations, so it never changes.
class CameraHardwareInterface : public RefBase {
public:
    virtual status_t getBufferInfo(sp<IMemory>& frame, size_t* alignedSize) = 0;
    virtual int32_t getCameraId() const = 0;
    virtual sp<IMemoryHeap> getPreviewHeap() const = 0;
    virtual sp<IMemoryHeap> getRawHeap() const = 0;
    virtual void setCallbacks(notify_callback notifyCb, data_callback dataCb,
                              data_callback_timestamp dataCbTimestamp, void* user) = 0;
    virtual void enableMsgType(int32_t msgType) = 0;
    virtual void disableMsgType(int32_t msgType) = 0;
    virtual bool msgTypeEnabled(int32_t msgType) = 0;
    virtual status_t startPreview() = 0;
    virtual bool useOverlay() = 0;
    virtual status_t setPreviewFrameRateHint(int32_t fps) = 0;
    virtual status_t getOverlayFormat(int32_t* format) const = 0;
    virtual status_t setOverlay(const sp<Overlay>& overlay) = 0;
    virtual void stopPreview() = 0;
    virtual bool previewEnabled() = 0;
    virtual status_t startRecording() = 0;
    virtual void stopRecording() = 0;
    virtual bool recordingEnabled() = 0;
    virtual void releaseRecordingFrame(const sp<IMemory>& mem) = 0;
    virtual status_t autoFocus() = 0;
    virtual status_t cancelAutoFocus() = 0;
    virtual status_t takePicture() = 0;
    virtual status_t cancelPicture() = 0;
    virtual status_t setParameters(const CameraParameters& params) = 0;
    virtual CameraParameters getParameters() const = 0;
    virtual status_t sendCommand(int32_t cmd, int32_t arg1, int32_t arg2) = 0;
    virtual status_t dump(int fd, const String16* args, size_t argCount) const = 0;
    virtual void release() = 0;

protected:
    ~CameraHardwareInterface() override = default;
};

}  // namespace android

// The legacy library's entry functions, declared as the library declares
// them: C linkage, though the open returns a C++ strong pointer. Only C++
// callers ever use them, so Clang's warning that C could not is silenced
// here, where the declaration is, and nowhere else.
extern "C" int HAL_getNumberOfCameras();
extern "C" void HAL_getCameraInfo(int cameraId, android::CameraInfo* cameraInfo);
#ifdef __clang__
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#endif
extern "C" android::sp<android::CameraHardwareInterface> HAL_openCameraHardware(int cameraId);
#ifdef __clang__
#pragma clang diagnostic pop
#endif

#endif
