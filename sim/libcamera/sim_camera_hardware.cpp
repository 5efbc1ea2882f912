#include "sim_camera_hardware.h"

namespace libcamera_sim {

using android::sp;
using android::status_t;

namespace {

int64_t address(const void* pointer)
{
    return static_cast<int64_t>(reinterpret_cast<intptr_t>(pointer));
}

template <typename Function>
int64_t address_of(Function function)
{
    return address(reinterpret_cast<const void*>(function));
}

}  // namespace

SimCameraHardware::SimCameraHardware(int camera_id, int serial, const std::string& parameters)
    : mCameraId(camera_id), mSerial(serial), mParameters(android::String8(parameters.c_str()))
{
}

SimCameraHardware::~SimCameraHardware()
{
    SimState& state = sim_state();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.destroyed.push_back({mCameraId, mSerial});
    --state.live;
}

int32_t SimCameraHardware::record(Op op, std::vector<int64_t> args, std::string text) const
{
    return record_call({mCameraId, mSerial, op, std::move(args), std::move(text)});
}

status_t SimCameraHardware::getBufferInfo(sp<android::IMemory>& frame, size_t* alignedSize)
{
    frame.clear();
    if (alignedSize)
        *alignedSize = 0;
    return record(Op::getBufferInfo);
}

int32_t SimCameraHardware::getCameraId() const
{
    record(Op::getCameraId);
    return mCameraId;
}

sp<android::IMemoryHeap> SimCameraHardware::getPreviewHeap() const
{
    record(Op::getPreviewHeap);
    return nullptr;
}

sp<android::IMemoryHeap> SimCameraHardware::getRawHeap() const
{
    record(Op::getRawHeap);
    return nullptr;
}

void SimCameraHardware::setCallbacks(android::notify_callback notifyCb,
                                     android::data_callback dataCb,
                                     android::data_callback_timestamp dataCbTimestamp, void* user)
{
    record(Op::setCallbacks,
           {address_of(notifyCb), address_of(dataCb), address_of(dataCbTimestamp), address(user)});
    std::lock_guard<std::mutex> lock(mMutex);
    mNotifyCb = notifyCb;
    mDataCb = dataCb;
    mDataCbTimestamp = dataCbTimestamp;
    mUser = user;
}

void SimCameraHardware::enableMsgType(int32_t msgType)
{
    record(Op::enableMsgType, {msgType});
}

void SimCameraHardware::disableMsgType(int32_t msgType)
{
    record(Op::disableMsgType, {msgType});
}

bool SimCameraHardware::msgTypeEnabled(int32_t msgType)
{
    return record(Op::msgTypeEnabled, {msgType}) != 0;
}

status_t SimCameraHardware::startPreview()
{
    return record(Op::startPreview);
}

bool SimCameraHardware::useOverlay()
{
    record(Op::useOverlay);
    return true;
}

status_t SimCameraHardware::setPreviewFrameRateHint(int32_t fps)
{
    return record(Op::setPreviewFrameRateHint, {fps});
}

status_t SimCameraHardware::getOverlayFormat(int32_t* format) const
{
    if (format)
        *format = 17;
    return record(Op::getOverlayFormat);
}

status_t SimCameraHardware::setOverlay(const sp<android::Overlay>& overlay)
{
    status_t status = record(Op::setOverlay, {address(overlay.get())});
    std::lock_guard<std::mutex> lock(mMutex);
    mOverlay = overlay;
    return status;
}

void SimCameraHardware::stopPreview()
{
    record(Op::stopPreview);
}

bool SimCameraHardware::previewEnabled()
{
    return record(Op::previewEnabled) != 0;
}

status_t SimCameraHardware::startRecording()
{
    return record(Op::startRecording);
}

void SimCameraHardware::stopRecording()
{
    record(Op::stopRecording);
}

bool SimCameraHardware::recordingEnabled()
{
    return record(Op::recordingEnabled) != 0;
}

void SimCameraHardware::releaseRecordingFrame(const sp<android::IMemory>& mem)
{
    record(Op::releaseRecordingFrame, {address(mem.get())});
}

status_t SimCameraHardware::autoFocus()
{
    return record(Op::autoFocus);
}

status_t SimCameraHardware::cancelAutoFocus()
{
    return record(Op::cancelAutoFocus);
}

status_t SimCameraHardware::takePicture()
{
    return record(Op::takePicture);
}

status_t SimCameraHardware::cancelPicture()
{
    return record(Op::cancelPicture);
}

status_t SimCameraHardware::setParameters(const android::CameraParameters& params)
{
    status_t status = record(Op::setParameters, {}, params.flatten().string());
    if (status == 0) {
        std::lock_guard<std::mutex> lock(mMutex);
        mParameters = params;
    }
    return status;
}

android::CameraParameters SimCameraHardware::getParameters() const
{
    record(Op::getParameters);
    std::lock_guard<std::mutex> lock(mMutex);
    return mParameters;
}

status_t SimCameraHardware::sendCommand(int32_t cmd, int32_t arg1, int32_t arg2)
{
    return record(Op::sendCommand, {cmd, arg1, arg2});
}

status_t SimCameraHardware::dump(int fd, const android::String16*, size_t argCount) const
{
    return record(Op::dump, {fd, static_cast<int64_t>(argCount)});
}

void SimCameraHardware::release()
{
    record(Op::release);
    std::lock_guard<std::mutex> lock(mMutex);
    mOverlay.clear();
}

}  // namespace libcamera_sim
