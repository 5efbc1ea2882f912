#include "demo_registry.h"

#include <hardware/camera.h>
#include <host/temp_dir.h>
#include <libcamera_sim/control.h>
#include <tavrin/log_capture.h>

#include <dlfcn.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

// The camera module as the camera service drives it on the phone: the
// cameras listed, one opened, a few operations, closed, with the module's own
// log and what reached the (simulated) legacy camera library.

namespace {

const char priority_letters[] = "??VDIWEF";

// Collects the module's log lines while it lives and shows them as they come.
class ModuleLog {
public:
    ModuleLog()
    {
        tavrin_log_set_echo(0);
        tavrin_log_set_sink(&ModuleLog::collect, this);
    }
    ModuleLog(const ModuleLog&) = delete;
    ModuleLog& operator=(const ModuleLog&) = delete;
    ~ModuleLog()
    {
        tavrin_log_set_sink(nullptr, nullptr);
        tavrin_log_set_echo(1);
    }

    // Prints the lines logged since the last call.
    void show_new()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        for (; mShown < mLines.size(); ++mShown)
            std::printf("      log: %s\n", mLines[mShown].c_str());
        std::fflush(stdout);
    }

    std::string text() const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        std::string all;
        for (const std::string& line : mLines)
            all += line + "\n";
        return all;
    }

private:
    static void collect(int prio, const char* tag, const char* msg, void* user)
    {
        auto* self = static_cast<ModuleLog*>(user);
        char letter = prio >= 0 && prio < 8 ? priority_letters[prio] : '?';
        std::lock_guard<std::mutex> lock(self->mMutex);
        self->mLines.push_back(std::string(1, letter) + "/" + tag + ": " + msg);
    }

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
    board::say("    %-44s -> %d%s", what, result, result == expected ? "" : "  (unexpected)");
    log.show_new();
    return result == expected;
}

void step(ModuleLog& log, const char* what)
{
    board::say("    %s", what);
    log.show_new();
}

bool run_device(ModuleLog& log, camera_device_t* device)
{
    camera_device_ops_t* ops = device->ops;
    bool ok = true;
    ops->enable_msg_type(device, CAMERA_MSG_SHUTTER | CAMERA_MSG_COMPRESSED_IMAGE);
    step(log, "enable_msg_type(SHUTTER | COMPRESSED_IMAGE)");
    ok &= step(log, "start_preview()", ops->start_preview(device), 0);
    ok &= step(log, "preview_enabled()", ops->preview_enabled(device), 1);
    ok &= step(log, "auto_focus()", ops->auto_focus(device), 0);
    ok &= step(log, "take_picture()", ops->take_picture(device), 0);
    ok &= step(log, "send_command(5, 1, 2)", ops->send_command(device, 5, 1, 2), 0);
    ok &= step(log, "store_meta_data_in_buffers(1), refused", ops->store_meta_data_in_buffers(device, 1),
               -22);
    ops->stop_preview(device);
    step(log, "stop_preview()");
    ops->release(device);
    step(log, "release()");
    return ok;
}

bool run(const std::string& out_dir)
{
    libcamera_sim::reset();
    libcamera_sim::set_result(libcamera_sim::Op::previewEnabled, 1);
    ModuleLog log;

    const hw_module_t* common = nullptr;
    if (hw_get_module(CAMERA_HARDWARE_MODULE_ID, &common) != 0) {
        board::say("  the camera module could not be loaded from %s", TAVRIN_HAL_DIR);
        log.show_new();
        return false;
    }
    auto* module = reinterpret_cast<const camera_module_t*>(common);
    Dl_info where{};
    dladdr(module, &where);
    board::say("  loaded \"%s\" (id \"%s\") from %s", common->name, common->id,
               where.dli_fname ? where.dli_fname : "?");

    int count = module->get_number_of_cameras();
    board::say("  %d cameras on the board:", count);
    for (int id = 0; id < count; ++id) {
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

    status = device->common.close(&device->common);
    board::say("  close -> %d", status);
    log.show_new();
    ok &= status == 0;

    std::string calls;
    board::say("  what reached the legacy camera library:");
    for (const libcamera_sim::Call& call : libcamera_sim::calls()) {
        std::string text = libcamera_sim::describe(call);
        board::say("    %s", text.c_str());
        calls += text + "\n";
    }

    for (const libcamera_sim::ObjectRef& object : libcamera_sim::destroyed_objects())
        board::say("  camera %d object %d was destroyed", object.camera_id, object.object);

    const std::string log_file = out_dir + "/camera-module.log";
    const std::string calls_file = out_dir + "/camera-legacy-calls.txt";
    ok &= host::write_file(log_file, log.text());
    ok &= host::write_file(calls_file, calls);
    board::say("  module log saved in %s, legacy calls in %s", log_file.c_str(), calls_file.c_str());
    return ok;
}

const int registered = board::register_demo({20, "Camera", run});

}  // namespace
