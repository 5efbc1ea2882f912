/*
 * Declares the simulated camera object that the camera service drives through
 * CameraHardwareInterface. The private record helper takes an Op, integer arguments and optional
 * text and returns an int32_t. mMutex guards the parameters. Callbacks, message types, overlay,
 * preview and recording live in a SimPreview that this object shares with its preview thread.
 */
#ifndef LIBCAMERA_SIM_CAMERA_HARDWARE_H
#define LIBCAMERA_SIM_CAMERA_HARDWARE_H

#include "sim_preview.h"
#include "sim_state.h"

#include <camera/CameraHardwareInterface.h>

#include <memory>
#include <mutex>

namespace libcamera_sim {

// One simulated camera object. It records every call with its arguments in
// the library's state, answers with the results set there, keeps its
// parameters, hands callbacks, overlay, preview and recording to its
// SimPreview, and notes its own destruction.
class SimCameraHardware : public android::CameraHardwareInterface {
public:
    SimCameraHardware(int camera_id, int serial, const std::string& parameters, int recording_buffers);

    android::status_t getBufferInfo(android::sp<android::IMemory>& frame, size_t* alignedSize) override;
    int32_t getCameraId() const override;
    android::sp<android::IMemoryHeap> getPreviewHeap() const override;
    android::sp<android::IMemoryHeap> getRawHeap() const override;
    void setCallbacks(android::notify_callback notifyCb, android::data_callback dataCb,
                      android::data_callback_timestamp dataCbTimestamp, void* user) override;
    void enableMsgType(int32_t msgType) override;
    void disableMsgType(int32_t msgType) override;
    bool msgTypeEnabled(int32_t msgType) override;
    android::status_t startPreview() override;
    bool useOverlay() override;
    android::status_t setPreviewFrameRateHint(int32_t fps) override;
    android::status_t getOverlayFormat(int32_t* format) const override;
    android::status_t setOverlay(const android::sp<android::Overlay>& overlay) override;
    void stopPreview() override;
    bool previewEnabled() override;
    android::status_t startRecording() override;
    void stopRecording() override;
    bool recordingEnabled() override;
    void releaseRecordingFrame(const android::sp<android::IMemory>& mem) override;
    android::status_t autoFocus() override;
    android::status_t cancelAutoFocus() override;
    android::status_t takePicture() override;
    android::status_t cancelPicture() override;
    android::status_t setParameters(const android::CameraParameters& params) override;
    android::CameraParameters getParameters() const override;
    android::status_t sendCommand(int32_t cmd, int32_t arg1, int32_t arg2) override;
    android::status_t dump(int fd, const android::String16* args, size_t argCount) const override;
    void release() override;

    // The reference stays valid for the object's life because mPreview is const and never
    // reassigned.
    const std::shared_ptr<SimPreview>& preview() const { return mPreview; }

protected:
    // Protected, as RefBase-derived types are: the object ends when its last sp reference drops,
    // never through a direct delete.
    ~SimCameraHardware() override;

private:
    int32_t record(Op op, std::vector<int64_t> args = {}, std::string text = {}) const;

    const int mCameraId;
    const int mSerial;
    // Mutable so const overrides such as getParameters can lock it.
    mutable std::mutex mMutex;
    android::CameraParameters mParameters;
    // Shared rather than owned, because the preview thread holds its own reference and can outlive
    // this object.
    const std::shared_ptr<SimPreview> mPreview;
};

}  // namespace libcamera_sim

#endif
