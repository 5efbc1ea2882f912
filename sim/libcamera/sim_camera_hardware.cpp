/*
 * Implements the simulated camera object. Most operations record their call and return the value
 * that record gives as their status or bool answer, then pass any effect on to the object's
 * SimPreview. Starting the preview or recording, focusing, taking a picture and accepting new
 * parameters happen only when that status is 0. Parameters are kept here under the object's mutex,
 * and the destructor writes the object's end into the shared state.
 */
#include "sim_camera_hardware.h"

#include "library_call.h"

namespace libcamera_sim {

using android::sp;
using android::status_t;

namespace {

int64_t address(const void* pointer)
{
    // Goes through intptr_t so that pointers fit the int64_t arguments of a Call.
    return static_cast<int64_t>(reinterpret_cast<intptr_t>(pointer));
}

template <typename Function>
int64_t address_of(Function function)
{
    return address(reinterpret_cast<const void*>(function));
}

std::shared_ptr<SimPreview> make_preview(const android::CameraParameters& parameters, int recording_buffers)
{
    int width = 0;
    int height = 0;
    parameters.getPreviewSize(&width, &height);
    return std::make_shared<SimPreview>(width, height, recording_buffers);
}

}  // namespace

// mPreview is built from the already converted mParameters; members initialize in declaration
// order, so mParameters must stay declared before mPreview.
SimCameraHardware::SimCameraHardware(int camera_id, int serial, const std::string& parameters,
                                     int recording_buffers)
    : mCameraId(camera_id),
      mSerial(serial),
      mParameters(android::String8(parameters.c_str())),
      mPreview(make_preview(mParameters, recording_buffers))
{
}

// A real library's destructor joins its preview thread; here the thread is
// left to end alone when this runs on it, and the end is noted instead.
SimCameraHardware::~SimCameraHardware()
{
    // The preview is stopped, and its counts and the thread's inside-library-call mark are read,
    // before the state's lock is taken, so no preview call happens while that lock is held.
    mPreview->stop();
    const RecordingCounts recorded = mPreview->recording().counts();
    const bool inside = inside_library_call();
    SimState& state = sim_state();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.destroyed.push_back({mCameraId, mSerial});
    state.ended_recordings.push_back({{mCameraId, mSerial}, recorded});
    if (inside)
        state.ended_inside_library_calls.push_back({mCameraId, mSerial});
    --state.live;
}

int32_t SimCameraHardware::record(Op op, std::vector<int64_t> args, std::string text) const
{
    return record_call({mCameraId, mSerial, op, std::move(args), std::move(text)});
}

status_t SimCameraHardware::getBufferInfo(sp<android::IMemory>& frame, size_t* alignedSize)
{
    // Hands out no buffer: frame is cleared and the size zeroed before the status is returned.
    frame.clear();
    if (alignedSize)
        *alignedSize = 0;
    return record(Op::getBufferInfo);
}

int32_t SimCameraHardware::getCameraId() const
{
    record(Op::getCameraId);
    // The recorded result is ignored; the answer is always the id given at construction.
    return mCameraId;
}

// Asked once per frame by the module: counted by the preview rather than
// kept in the call record, and handing out the existing heap, so a frame
// costs no allocation here either.
sp<android::IMemoryHeap> SimCameraHardware::getPreviewHeap() const
{
    mPreview->note_heap_request();
    return mPreview->heap();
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
    // The recorded args hold the addresses of the three callbacks and of the cookie, in that
    // order.
    mPreview->set_callbacks(notifyCb, dataCb, dataCbTimestamp, user);
}

void SimCameraHardware::enableMsgType(int32_t msgType)
{
    record(Op::enableMsgType, {msgType});
    mPreview->enable(msgType);
}

void SimCameraHardware::disableMsgType(int32_t msgType)
{
    record(Op::disableMsgType, {msgType});
    mPreview->disable(msgType);
}

bool SimCameraHardware::msgTypeEnabled(int32_t msgType)
{
    // Answers from set_result, not from the mask that enableMsgType and disableMsgType pass to the
    // preview.
    return record(Op::msgTypeEnabled, {msgType}) != 0;
}

status_t SimCameraHardware::startPreview()
{
    status_t status = record(Op::startPreview);
    if (status == 0)
        mPreview->start();
    return status;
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
    // The overlay is handed on even when the recorded status is non-zero.
    mPreview->set_overlay(overlay);
    return status;
}

void SimCameraHardware::stopPreview()
{
    record(Op::stopPreview);
    mPreview->stop();
}

bool SimCameraHardware::previewEnabled()
{
    return record(Op::previewEnabled) != 0;
}

status_t SimCameraHardware::startRecording()
{
    status_t status = record(Op::startRecording);
    if (status == 0)
        mPreview->recording().start();
    return status;
}

void SimCameraHardware::stopRecording()
{
    record(Op::stopRecording);
    mPreview->recording().stop();
}

bool SimCameraHardware::recordingEnabled()
{
    return record(Op::recordingEnabled) != 0;
}

void SimCameraHardware::releaseRecordingFrame(const sp<android::IMemory>& mem)
{
    record(Op::releaseRecordingFrame, {address(mem.get())});
    // The block is handed back whatever the recorded result; the preview's recording decides
    // whether it covered an outstanding buffer.
    mPreview->recording().hand_back(mem);
}

status_t SimCameraHardware::autoFocus()
{
    status_t status = record(Op::autoFocus);
    if (status == 0)
        mPreview->focus();
    return status;
}

status_t SimCameraHardware::cancelAutoFocus()
{
    return record(Op::cancelAutoFocus);
}

status_t SimCameraHardware::takePicture()
{
    status_t status = record(Op::takePicture);
    if (status == 0)
        mPreview->take_picture();
    return status;
}

status_t SimCameraHardware::cancelPicture()
{
    return record(Op::cancelPicture);
}

status_t SimCameraHardware::setParameters(const android::CameraParameters& params)
{
    // The flattened text is recorded before the status is known, so rejected parameters still show
    // in the call.
    status_t status = record(Op::setParameters, {}, params.flatten().string());
    if (status == 0) {
        int width = 0;
        int height = 0;
        params.getPreviewSize(&width, &height);
        // The preview is resized before the new parameters are stored; on a non-zero status,
        // neither the preview nor mParameters changes.
        mPreview->resize(width, height);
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
    // Only the descriptor and the argument count are recorded, not the strings.
    return record(Op::dump, {fd, static_cast<int64_t>(argCount)});
}

void SimCameraHardware::release()
{
    record(Op::release);
    // Stops the preview and the recording and drops the overlay whatever the recorded result; the
    // object itself ends only when its last reference goes.
    mPreview->stop();
    mPreview->recording().stop();
    mPreview->set_overlay(nullptr);
}

}  // namespace libcamera_sim
