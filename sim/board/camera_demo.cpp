/*
 * Drives the camera HAL module, loaded through hw_get_module, the way the camera service would,
 * against the simulated legacy library libcamera_sim. A first pass lists the cameras, opens camera
 * 0, runs a fixed set of device operations and closes it, then prints the calls and destroyed
 * objects that the library recorded. A second pass reopens camera 0 with service callbacks and a
 * preview window. It previews, takes a picture and records about two seconds, then saves the last
 * frame, the picture and the video. ModuleLog captures the module's log the whole time, and step()
 * prints each operation together with the lines it logged.
 */
#include "demo_registry.h"

#include <hardware/camera.h>
#include <host/temp_dir.h>
#include <image/png_file.h>
#include <image/y4m_writer.h>
#include <libcamera_sim/control.h>
#include <tavrin/log_capture.h>
#include <tavrin/preview_window.h>

#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The camera module as the camera service drives it on the phone: the
// cameras listed, one opened, a few operations, closed, with the module's own
// log and what reached the (simulated) legacy camera library; then a preview
// of a few seconds into a window, with a picture taken, the last frame and the
// picture left as files.

namespace {

// Indexed by log priority number: priority 4 gives 'I' and 6 gives 'E'; indices 0 and 1 give '?',
// and collect() maps anything outside 0..7 to '?' as well.
const char priority_letters[] = "??VDIWEF";

// Collects the module's log lines while it lives and shows them as they come.
class ModuleLog {
public:
    // Turns the echo off and installs collect() as the sink, with this object's address as its
    // user pointer; that address is why copying is deleted.
    ModuleLog()
    {
        tavrin_log_set_echo(0);
        tavrin_log_set_sink(&ModuleLog::collect, this);
    }
    ModuleLog(const ModuleLog&) = delete;
    ModuleLog& operator=(const ModuleLog&) = delete;
    // Removes the sink before turning the echo back on, so no collect() call can reach this object
    // after it is destroyed.
    ~ModuleLog()
    {
        tavrin_log_set_sink(nullptr, nullptr);
        tavrin_log_set_echo(1);
    }

    // Prints the lines logged since the last call.
    void show_new()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // mShown is an index into mLines: every line before it has already been printed or
        // skipped.
        for (; mShown < mLines.size(); ++mShown)
            std::printf("      log: %s\n", mLines[mShown].c_str());
        std::fflush(stdout);
    }

    // Passes over the lines logged since the last call; gives their number.
    size_t skip_new()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // With 12 lines collected and 5 shown, this returns 7 and marks all 12 as shown; the lines
        // stay in mLines for text().
        size_t skipped = mLines.size() - mShown;
        mShown = mLines.size();
        return skipped;
    }

    // Returns every collected line, whether it was shown or skipped, each followed by a newline.
    std::string text() const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        std::string all;
        for (const std::string& line : mLines)
            all += line + "\n";
        return all;
    }

private:
    // Runs on whatever thread the module logs from, so the append happens under the mutex.
    // Priority 6, tag "Cam" and message "x" become "E/Cam: x".
    static void collect(int prio, const char* tag, const char* msg, void* user)
    {
        auto* self = static_cast<ModuleLog*>(user);
        char letter = prio >= 0 && prio < 8 ? priority_letters[prio] : '?';
        std::lock_guard<std::mutex> lock(self->mMutex);
        self->mLines.push_back(std::string(1, letter) + "/" + tag + ": " + msg);
    }

    // Declared mutable so that the const text() can lock it.
    mutable std::mutex mMutex;
    std::vector<std::string> mLines;
    size_t mShown = 0;
};

const char* facing_name(int facing)
{
    return facing == CAMERA_FACING_FRONT ? "front" : facing == CAMERA_FACING_BACK ? "back" : "?";
}

// Runs one device operation, shows it with its result and its log lines.
bool step(ModuleLog& log, const char* what, int result, int expected)
{
    // Always prints the result and flags a mismatch, then flushes the log lines the operation
    // produced; it returns true only when the result equals the expected value.
    board::say("    %-44s -> %d%s", what, result, result == expected ? "" : "  (unexpected)");
    log.show_new();
    return result == expected;
}

// Overload for operations that return nothing to check: it prints the name and the new log lines
// only.
void step(ModuleLog& log, const char* what)
{
    board::say("    %s", what);
    log.show_new();
}

// Works on a device opened without callbacks. Only the steps with an expected result feed ok;
// stop_preview and release are shown but not checked. The caller closes the device.
bool run_device(ModuleLog& log, camera_device_t* device)
{
    camera_device_ops_t* ops = device->ops;
    bool ok = true;
    ops->enable_msg_type(device, CAMERA_MSG_SHUTTER | CAMERA_MSG_COMPRESSED_IMAGE);
    step(log, "enable_msg_type(SHUTTER | COMPRESSED_IMAGE)");
    ok &= step(log, "start_preview()", ops->start_preview(device), 0);
    // Expects 1 because run() sets the simulated library's previewEnabled result to 1 before the
    // module is loaded.
    ok &= step(log, "preview_enabled()", ops->preview_enabled(device), 1);
    ok &= step(log, "auto_focus()", ops->auto_focus(device), 0);
    ok &= step(log, "take_picture()", ops->take_picture(device), 0);
    ok &= step(log, "send_command(5, 1, 2)", ops->send_command(device, 5, 1, 2), 0);
    // Passes only when the module refuses, returning -22.
    ok &= step(log, "store_meta_data_in_buffers(1), refused", ops->store_meta_data_in_buffers(device, 1),
               -22);
    ops->stop_preview(device);
    step(log, "stop_preview()");
    ops->release(device);
    step(log, "release()");
    return ok;
}

// The camera service's callbacks: notices counted, the picture kept, and
// recording frames written to a video file, each given back to the device as
// soon as it is written.
struct ServiceCallbacks {
    // Guards every field below, which the module's callback threads write and run_preview and
    // run_recording read.
    std::mutex mutex;
    std::vector<int32_t> notices;
    std::vector<uint8_t> picture;
    // Counts the blocks handed out by get_memory and not yet released; run_preview requires it to
    // be 0 before it releases the device.
    int blocks_out = 0;
    // Needed by recording_frame to hand each frame back to the device.
    camera_device_t* device = nullptr;
    // Points at a writer only while run_recording runs; when it is null, frames are still counted
    // and given back but not written.
    image::Y4mWriter* video = nullptr;
    int recorded = 0;
    // Holds the first write error; once it is set, later frames are no longer written.
    std::string video_error;

    static void notify(int32_t type, int32_t, int32_t, void* user)
    {
        auto* self = static_cast<ServiceCallbacks*>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->notices.push_back(type);
    }

    static void data(int32_t type, const camera_memory_t* block, unsigned, camera_frame_metadata_t*,
                     void* user)
    {
        auto* self = static_cast<ServiceCallbacks*>(user);
        // Keeps only compressed-image data; each new picture replaces the previous one.
        if (type != CAMERA_MSG_COMPRESSED_IMAGE || !block || !block->data)
            return;
        const auto* bytes = static_cast<const uint8_t*>(block->data);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->picture.assign(bytes, bytes + block->size);
    }

    static void recording_frame(int64_t, int32_t, const camera_memory_t* block, unsigned,
                                void* user)
    {
        auto* self = static_cast<ServiceCallbacks*>(user);
        {
            std::lock_guard<std::mutex> lock(self->mutex);
            ++self->recorded;
            if (self->video && self->video_error.empty())
                self->video->write_nv21(static_cast<const uint8_t*>(block->data), block->size,
                                        &self->video_error);
        }
        // The frame is given back after the lock is released, whether or not it was written.
        self->device->ops->release_recording_frame(self->device, block->data);
    }

    static void release(camera_memory_t* block)
    {
        // The handle holds the ServiceCallbacks pointer that get_memory stored in the block.
        auto* self = static_cast<ServiceCallbacks*>(block->handle);
        {
            std::lock_guard<std::mutex> lock(self->mutex);
            --self->blocks_out;
        }
        // Frees both allocations made by get_memory: the data buffer and the block itself.
        std::free(block->data);
        std::free(block);
    }

    static camera_memory_t* get_memory(int, size_t size, unsigned count, void* user)
    {
        auto* self = static_cast<ServiceCallbacks*>(user);
        // One block holds all count buffers in one allocation: 4 buffers of 1000 bytes give a
        // 4000-byte block.
        auto* block = static_cast<camera_memory_t*>(std::calloc(1, sizeof(camera_memory_t)));
        if (!block)
            return nullptr;
        *block = {std::malloc(size * count), size * count, self, release};
        std::lock_guard<std::mutex> lock(self->mutex);
        ++self->blocks_out;
        return block;
    }
};

// Finds "key=" and returns the text up to the next ';' or to the end. For
// "a=1;preview-size-values=800x480;b=2" and key "preview-size-values" the result is "800x480".
// When the key is last, find returns npos and substr takes the rest. A missing key gives "(none)".
std::string list_value(const std::string& parameters, const std::string& key)
{
    size_t at = parameters.find(key + "=");
    if (at == std::string::npos)
        return "(none)";
    at += key.size() + 1;
    return parameters.substr(at, parameters.find(';', at) - at);
}

// Also appended to the library's initial parameters in run_preview, so the printed comparison is
// against exactly what the library was given.
const char library_preview_sizes[] = "800x480";

// Records about two seconds into a video file while preview runs.
bool run_recording(ModuleLog& log, camera_device_t* device, ServiceCallbacks& service,
                   const std::string& out_dir)
{
    // The file is 800x480 at 30/1 frames a second, matching the preview size and frame rate that
    // run_preview sets.
    const std::string video_file = out_dir + "/camera-recording.y4m";
    image::Y4mWriter video;
    std::string error;
    if (!video.open(video_file, 800, 480, 30, 1, &error)) {
        board::say("    no video file: %s", error.c_str());
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(service.mutex);
        // Once the writer is published under the lock, recording_frame starts writing frames to
        // it.
        service.video = &video;
    }
    camera_device_ops_t* ops = device->ops;
    ops->enable_msg_type(device, CAMERA_MSG_VIDEO_FRAME);
    step(log, "enable_msg_type(VIDEO_FRAME)");
    bool ok = step(log, "start_recording()", ops->start_recording(device), 0);
    board::say("    recording for 2 seconds...");
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    // Skips the per-frame log lines so they are not printed, though text() still includes them in
    // the saved log.
    board::say("      (%zu log lines of the recorded frames, kept in the module log)", log.skip_new());
    ops->stop_recording(device);
    step(log, "stop_recording()");
    ops->disable_msg_type(device, CAMERA_MSG_VIDEO_FRAME);
    step(log, "disable_msg_type(VIDEO_FRAME)");

    // A frame the library made just before it stopped may still be on its
    // way to the service and back.
    libcamera_sim::RecordingCounts counts = libcamera_sim::recording_counts(0);
    // Polls every 10 ms, up to 200 times (about 2 seconds), until the library reports no frame
    // outstanding.
    for (int waited = 0; counts.outstanding > 0 && waited < 200; ++waited) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        counts = libcamera_sim::recording_counts(0);
    }
    int recorded;
    {
        std::lock_guard<std::mutex> lock(service.mutex);
        // Clears the writer before the local video goes out of scope, so a late frame is counted
        // but not written.
        service.video = nullptr;
        recorded = service.recorded;
        error = service.video_error;
    }
    board::say("    recording: the library made %d frames; the service got %d, gave back %d; "
               "%d dropped for want of a free buffer", counts.made, recorded, counts.handed_back,
               counts.dropped);
    // close() is tried only when no write failed; otherwise the recorded error is reported.
    if (error.empty() && video.close(&error)) {
        board::say("    %d frames saved as %s (YUV4MPEG2, 800x480, 30 frames a second)",
                   video.frames(), video_file.c_str());
    } else {
        board::say("    video could not be saved: %s", error.c_str());
        ok = false;
    }
    // Succeeds only if at least one frame arrived, every frame the library made came back, and
    // none is still outstanding.
    return ok && recorded > 0 && counts.handed_back == counts.made && counts.outstanding == 0;
}

bool run_preview(ModuleLog& log, const camera_module_t* module, const std::string& out_dir)
{
    // Must be set before the device is opened.
    libcamera_sim::set_initial_parameters(
        "picture-format=jpeg;picture-size=800x480;preview-format=yuv420sp;"
        "preview-frame-rate=30;preview-size=800x480;preview-size-values=" +
        std::string(library_preview_sizes));
    libcamera_sim::set_frame_rate(30);
    hw_device_t* opened = nullptr;
    int status = module->common.methods->open(&module->common, "0", &opened);
    board::say("  preview: open camera \"0\" again, preview size 800x480 -> %d", status);
    log.show_new();
    if (status != 0)
        return false;
    // The cast relies on the HAL convention that camera_device_t begins with its hw_device_t.
    auto* device = reinterpret_cast<camera_device_t*>(opened);
    camera_device_ops_t* ops = device->ops;
    bool ok = true;

    ServiceCallbacks service;
    service.device = device;
    // Passes &service as the user pointer for every callback; service stays in scope until after
    // release() and close below.
    ops->set_callbacks(device, ServiceCallbacks::notify, ServiceCallbacks::data,
                       ServiceCallbacks::recording_frame, ServiceCallbacks::get_memory, &service);
    step(log, "set_callbacks(service's notify, data, recording, get_memory)");
    ops->enable_msg_type(device, CAMERA_MSG_SHUTTER | CAMERA_MSG_COMPRESSED_IMAGE);
    step(log, "enable_msg_type(SHUTTER | COMPRESSED_IMAGE)");

    // The parameter string goes back to the module through put_parameters, as the camera HAL's
    // get/put pair requires.
    char* parameters = ops->get_parameters(device);
    step(log, "get_parameters()");
    if (parameters) {
        board::say("      the service is shown preview sizes %s (the library itself offers %s)",
                   list_value(parameters, "preview-size-values").c_str(), library_preview_sizes);
        ops->put_parameters(device, parameters);
    }

    tavrin::PreviewWindow window;
    ok &= step(log, "set_preview_window(a window of gralloc buffers)",
               ops->set_preview_window(device, window.ops()), 0);
    ok &= step(log, "start_preview()", ops->start_preview(device), 0);
    board::say("    previewing for 2.5 seconds at 30 frames a second...");
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    ok &= step(log, "take_picture()", ops->take_picture(device), 0);
    // Recording runs while preview is still on and the device still holds its callbacks.
    ok &= run_recording(log, device, service, out_dir);
    ops->stop_preview(device);
    step(log, "stop_preview()");

    size_t queued = libcamera_sim::queued_frames(0).size();
    size_t shown = window.frame_count();
    board::say("    the library queued %zu frames on the overlay; the window received %zu, "
               "each %dx%d, format %d", queued, shown, window.width(), window.height(), window.format());
    // Every frame the library queued on the overlay must have reached the window, and there must
    // be at least one.
    ok &= shown > 0 && shown == queued;

    const std::string png_file = out_dir + "/camera-preview-last-frame.png";
    std::vector<uint8_t> last = window.last_frame_bytes();
    std::string error;
    if (image::write_nv21_png(png_file, last.data(), last.size(), window.width(), window.height(), &error)) {
        board::say("    last preview frame saved as %s", png_file.c_str());
    } else {
        board::say("    last preview frame could not be saved: %s", error.c_str());
        ok = false;
    }

    std::vector<uint8_t> picture;
    std::vector<int32_t> notices;
    {
        std::lock_guard<std::mutex> lock(service.mutex);
        picture = service.picture;
        notices = service.notices;
    }
    // " (the shutter)" is added only when there is exactly one notice and it is the shutter.
    board::say("    the service got %zu notice(s)%s and a picture of %zu bytes; platform blocks "
               "still held: %d", notices.size(),
               notices.size() == 1 && notices[0] == CAMERA_MSG_SHUTTER ? " (the shutter)" : "",
               picture.size(), service.blocks_out);
    const std::string jpeg_file = out_dir + "/camera-picture.jpg";
    // The picture is saved as a JPEG file only when the data callback delivered one.
    if (!picture.empty() && host::write_file(jpeg_file, std::string(picture.begin(), picture.end()))) {
        board::say("    picture saved as %s", jpeg_file.c_str());
    } else {
        board::say("    no picture to save");
        ok = false;
    }
    // Every block from get_memory must have been released by this point.
    ok &= service.blocks_out == 0;

    ops->release(device);
    step(log, "release()");
    ok &= step(log, "close", device->common.close(&device->common), 0);
    return ok;
}

bool run(const std::string& out_dir)
{
    // Clears the library's recorded state so the calls and destroyed objects listed later come
    // from this run only.
    libcamera_sim::reset();
    libcamera_sim::set_result(libcamera_sim::Op::previewEnabled, 1);
    // Created before the module is loaded so that log lines from loading are captured too.
    ModuleLog log;

    const hw_module_t* common = nullptr;
    if (hw_get_module(CAMERA_HARDWARE_MODULE_ID, &common) != 0) {
        board::say("  the camera module could not be loaded from %s", TAVRIN_HAL_DIR);
        log.show_new();
        return false;
    }
    auto* module = reinterpret_cast<const camera_module_t*>(common);
    // dladdr reports the file containing the module struct; when it finds none, "?" is printed.
    Dl_info where{};
    dladdr(module, &where);
    board::say("  loaded \"%s\" (id \"%s\") from %s", common->name, common->id,
               where.dli_fname ? where.dli_fname : "?");

    int count = module->get_number_of_cameras();
    board::say("  %d cameras on the board:", count);
    for (int id = 0; id < count; ++id) {
        // Zero-initialised so that any field get_camera_info leaves unset prints as 0; that call's
        // result is not checked.
        camera_info info{};
        module->get_camera_info(id, &info);
        board::say("    camera %d faces %s, image turned %d degrees", id, facing_name(info.facing),
                   info.orientation);
    }
    log.show_new();

    hw_device_t* opened = nullptr;
    int status = common->methods->open(common, "0", &opened);
    board::say("  open camera \"0\" -> %d", status);
    log.show_new();
    if (status != 0)
        return false;
    auto* device = reinterpret_cast<camera_device_t*>(opened);

    board::say("  operations on camera 0:");
    bool ok = run_device(log, device);

    // Closes the device after run_device has already released it.
    status = device->common.close(&device->common);
    board::say("  close -> %d", status);
    log.show_new();
    ok &= status == 0;

    std::string calls;
    board::say("  what reached the legacy camera library:");
    // Lists only the first pass's calls, since run_preview runs after this.
    for (const libcamera_sim::Call& call : libcamera_sim::calls()) {
        std::string text = libcamera_sim::describe(call);
        board::say("    %s", text.c_str());
        calls += text + "\n";
    }

    for (const libcamera_sim::ObjectRef& object : libcamera_sim::destroyed_objects())
        board::say("  camera %d object %d was destroyed", object.camera_id, object.object);

    const std::string log_file = out_dir + "/camera-module.log";
    const std::string calls_file = out_dir + "/camera-legacy-calls.txt";
    // The calls file is written before the preview pass and the log file after it, so the saved
    // log covers both passes.
    ok &= host::write_file(calls_file, calls);
    ok &= run_preview(log, module, out_dir);
    ok &= host::write_file(log_file, log.text());
    board::say("  module log saved in %s, legacy calls in %s", log_file.c_str(), calls_file.c_str());
    return ok;
}

// Order 20 places this part after order 10 and before 30 and 40.
const int registered = board::register_demo({20, "Camera", run});

}  // namespace
