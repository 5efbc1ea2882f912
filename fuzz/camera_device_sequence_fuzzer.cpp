// Programs of device operations on several camera service threads, run
// against the camera module while the simulated legacy library's own
// threads deliver frames, callbacks and recording frames. Every run checks
// the device's lifetime rules: at most two devices open, no frame into a
// window and no callback after the device gave it up, every recording frame
// back to the object that lent it, once, and only when the service is done
// with it, every memory block given back, no legacy object ending on the
// library's own thread, nothing leaked.
#include "camera_sequence/sequence_harness.h"
#include "camera_sequence/sequence_program.h"

#include <fuzz_check.h>

#include <hardware/camera.h>
#include <libcamera_sim/control.h>
#include <tavrin/log_capture.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Loaded once for the whole fuzzing process, as the camera service does.
const camera_module_t* loaded_camera_module()
{
    static const camera_module_t* module = [] {
        // Thousands of lines a run: shown only when asked for, to follow one
        // program.
        tavrin_log_set_echo(std::getenv("CAMERA_SEQUENCE_LOG") != nullptr);
        const hw_module_t* loaded = nullptr;
        FUZZ_CHECK(hw_get_module(CAMERA_HARDWARE_MODULE_ID, &loaded) == 0);
        return reinterpret_cast<const camera_module_t*>(loaded);
    }();
    return module;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const camera_module_t* module = loaded_camera_module();
    const camera_sequence::Program program = camera_sequence::read_program(data, size);
    libcamera_sim::reset();
    libcamera_sim::set_frame_rate(program.frame_rate);
    libcamera_sim::set_recording_buffers(program.recording_buffers);
    libcamera_sim::set_open_duration(program.open_duration_ms);
    libcamera_sim::keep_objects(program.keep_objects);
    libcamera_sim::set_initial_parameters(std::string("preview-format=yuv420sp;preview-size=") +
                                          program.preview_size);
    camera_sequence::SequenceHarness harness(module, program);
    harness.run();
    libcamera_sim::keep_objects(false);
    harness.check_end();
    return 0;
}
