#ifndef LIBCAMERA_SIM_CONTROL_H
#define LIBCAMERA_SIM_CONTROL_H

#include <binder/IMemory.h>
#include <ui/Overlay.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Steering and inspection of the simulated legacy camera library
// (libcamera.so). Tests and the board demo set it up before the camera module
// uses it, and read back every call the module made. Every function is
// thread-safe.
namespace libcamera_sim {

// How one camera is mounted, as HAL_getCameraInfo reports it.
struct CameraMount {
    int facing;       // CAMERA_FACING_BACK or CAMERA_FACING_FRONT
    int orientation;  // degrees
    bool operator==(const CameraMount& other) const
    {
        return facing == other.facing && orientation == other.orientation;
    }
};

// Everything the library can be asked: its three entry functions, then every
// virtual operation of a camera object in the order the class declares them.
enum class Op {
    getNumberOfCameras,
    getCameraInfo,
    openCameraHardware,
    getBufferInfo,
    getCameraId,
    getPreviewHeap,
    getRawHeap,
    setCallbacks,
    enableMsgType,
    disableMsgType,
    msgTypeEnabled,
    startPreview,
    useOverlay,
    setPreviewFrameRateHint,
    getOverlayFormat,
    setOverlay,
    stopPreview,
    previewEnabled,
    startRecording,
    stopRecording,
    recordingEnabled,
    releaseRecordingFrame,
    autoFocus,
    cancelAutoFocus,
    takePicture,
    cancelPicture,
    setParameters,
    getParameters,
    sendCommand,
    dump,
    release,
};

// The operation's name as the class declares it ("startPreview"); the entry
// functions by their full names ("HAL_openCameraHardware").
const char* op_name(Op op);

// One call into the library.
struct Call {
    int camera_id;  // the camera asked about or of the object called
    int object;     // serial of the object called (from 1, in order of making); 0 for the entry functions
    Op op;
    // Integer arguments in order. Pointers are given as their address; for
    // HAL_openCameraHardware, the serial of the object made (0 when none).
    std::vector<int64_t> args;
    std::string text;  // setParameters: the flattened parameters it was given
    bool operator==(const Call& other) const
    {
        return camera_id == other.camera_id && object == other.object && op == other.op &&
               args == other.args && text == other.text;
    }
};

// A camera object, named by its camera and its serial.
struct ObjectRef {
    int camera_id;
    int object;
    bool operator==(const ObjectRef& other) const
    {
        return camera_id == other.camera_id && object == other.object;
    }
};

// Back to the start-up state: two cameras (back at 90 degrees, front at 270),
// opens that succeed, every status 0 and every bool false, default
// parameters, empty records, and object serials counted from 1 again.
// Objects still alive stay alive, with the serials they had.
void reset();

// The cameras the library reports; their number is HAL_getNumberOfCameras.
// HAL_getCameraInfo leaves the record untouched for an id outside this list.
void set_cameras(const std::vector<CameraMount>& cameras);
std::vector<CameraMount> cameras();

// When set, HAL_openCameraHardware makes no object and returns null.
void set_open_fails(bool fails);
// How long HAL_openCameraHardware takes before it answers, as a library that
// loads its sensor's firmware does (0 after reset).
void set_open_duration(int milliseconds);

// What the operation returns from now on: the status of a status operation,
// or for a bool operation true when non-zero.
void set_result(Op op, int32_t result);

// The flattened parameters that every object made from now on starts with.
void set_initial_parameters(const std::string& flattened);

// Every call in the order made, and forgetting them.
std::vector<Call> calls();
std::vector<Call> calls_of(Op op);
void clear_calls();

// While set, the library keeps a reference of its own to every object it
// makes, as a library may that keeps its objects and their threads beyond the
// module's close; clearing it drops those references.
void keep_objects(bool keep);

// Objects made by HAL_openCameraHardware and objects destroyed, each in order.
std::vector<ObjectRef> made_objects();
std::vector<ObjectRef> destroyed_objects();
int live_objects();
// The object that the calling thread's last HAL_openCameraHardware made
// ({0, 0} when it made none), so that a caller opening on several threads at
// once knows which object is whose.
ObjectRef object_made_on_this_thread();
// Objects whose last reference was dropped inside a frame or a callback that
// the library itself was making (on its preview thread, or on the thread of a
// control call below). A real library's destructor joins that very thread,
// so such an end would use freed memory there; here it is only noted.
std::vector<ObjectRef> objects_ended_inside_library_calls();

std::string describe(const Call& call);

// Preview and callbacks. Each function below acts on the newest live object
// of the camera; those answering bool give false when there is none, or
// nothing there to call.

// Frames per second of every preview thread from the next frame on (30 after
// reset); 0 stops the threads queueing frames by themselves, leaving frames
// to queue_frame.
void set_frame_rate(int fps);

// A frame handed over on the overlay: its byte offset in the preview heap and
// the FNV-1a checksum of its bytes then (0 when they did not lie in the heap).
struct QueuedFrame {
    size_t offset;
    uint64_t checksum;
    bool operator==(const QueuedFrame& other) const
    {
        return offset == other.offset && checksum == other.checksum;
    }
};

// Queues the frame at offset on the object's overlay, from the calling thread.
bool queue_frame(int camera_id, size_t offset);
// Every frame queued so far, by the preview thread or queue_frame, in order.
std::vector<QueuedFrame> queued_frames(int camera_id);

// The preview heap: several NV21 frames at the preview size of the object's
// parameters (made anew when that size changes while no preview runs).
android::sp<android::IMemoryHeap> preview_heap(int camera_id);
// How often getPreviewHeap was asked (not kept in calls(): it is asked per frame).
int preview_heap_requests(int camera_id);
// The overlay the object holds now, or null.
android::sp<android::Overlay> overlay(int camera_id);
bool previewing(int camera_id);

// The object's callbacks called as the library calls them, with the cookie
// it was given.
bool notify(int camera_id, int32_t type, int32_t ext1, int32_t ext2);
bool deliver_data(int camera_id, int32_t type, const android::sp<android::IMemory>& block);
bool deliver_data_timestamp(int camera_id, int64_t timestamp, int32_t type,
                            const android::sp<android::IMemory>& block);

// The JPEG handed out by the object's last takePicture; empty before.
std::vector<uint8_t> last_picture(int camera_id);

// Recording. startRecording with status 0 starts it and stopRecording ends
// it (recordingEnabled still answers what set_result gave). While it runs
// and CAMERA_MSG_VIDEO_FRAME is enabled, each preview frame the preview
// thread draws is followed on that thread by a recording frame of the same
// picture: a buffer of the recording heap, delivered as a block over it to
// the timestamp-data callback with a CLOCK_MONOTONIC time in nanoseconds,
// strictly increasing in the order frames are made by any object of the
// library, so a timestamp names one frame. A buffer is lent again
// only after releaseRecordingFrame hands it back. Recording without a
// preview makes no frame until the preview starts, or record_frame asks. A
// frame already on its way when stopRecording or disableMsgType is called is
// still delivered, and its buffer comes back as usual.

// Buffers in the recording heap of objects made from now on (4 after
// reset()), each one NV21 frame of the preview size.
void set_recording_buffers(int count);
// One recording frame now, from the calling thread, as the preview thread
// makes it, showing the preview frame drawn last (the first one when none
// was drawn yet): false when the object is not recording, 0x020 is disabled,
// or it has no timestamp callback (then nothing is counted). A frame that
// finds no free buffer is counted as dropped and gives true.
bool record_frame(int camera_id);

// What became of the recording frames of an object; kept across
// stopRecording and startRecording.
struct RecordingCounts {
    int made;            // frames delivered to the timestamp callback
    int handed_back;     // buffers given back with releaseRecordingFrame
    int dropped;         // frames that found no free buffer
    int bad_hand_backs;  // releaseRecordingFrame with a block that covered no outstanding buffer
    int outstanding;     // buffers delivered and not yet handed back
    bool operator==(const RecordingCounts& other) const
    {
        return made == other.made && handed_back == other.handed_back && dropped == other.dropped &&
               bad_hand_backs == other.bad_hand_backs && outstanding == other.outstanding;
    }
};
RecordingCounts recording_counts(int camera_id);
// What became of the recording frames of every object made since reset()
// that has ended, as its counts stood when it ended.
std::vector<std::pair<ObjectRef, RecordingCounts>> recording_counts_of_ended_objects();
// Called with the timestamp a recording buffer was lent with whenever
// releaseRecordingFrame takes it back, on the thread that hands it back
// (null: no one is told). Timestamps are unique across all objects.
using HandBackObserver = void (*)(int64_t timestamp, void* user);
void observe_hand_backs(HandBackObserver observer, void* user);
// The recording heap of the camera's newest live object (tests compare
// bytes). Made anew with the preview heap when the preview size changes,
// unless recording runs.
android::sp<android::IMemoryHeap> recording_heap(int camera_id);
// Whether the object records: between a successful startRecording and
// stopRecording or release.
bool recording(int camera_id);

}  // namespace libcamera_sim

#endif
