#include "sequence_program.h"

#include <fuzz_input.h>

namespace camera_sequence {

namespace {

// Fast enough that a run of a few milliseconds sees frames, slow enough that
// the frames leave the service threads room.
const int frame_rates[] = {0, 250, 1000};
// Small frames keep a run short; "0x0" is a size no window takes.
const char* const preview_sizes[] = {"64x48", "176x144", "32x16", "0x0"};

}  // namespace

Program read_program(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    Program program{};
    program.frame_rate = frame_rates[input.byte() % 3];
    program.recording_buffers = 1 + input.byte() % 10;
    program.preview_size = preview_sizes[input.byte() % 4];
    const uint8_t library = input.byte();
    program.open_duration_ms = library & 7;
    program.keep_objects = (library & 8) != 0;
    size_t steps = 0;
    while (!input.empty() && steps++ < max_steps) {
        const uint8_t head = input.byte();
        Step step;
        step.kind = static_cast<StepKind>(head / service_threads % static_cast<int>(StepKind::Count));
        step.slot = input.byte() % device_slots;
        step.a = input.byte();
        step.b = input.byte();
        program.threads[head % service_threads].push_back(step);
    }
    return program;
}

}  // namespace camera_sequence
