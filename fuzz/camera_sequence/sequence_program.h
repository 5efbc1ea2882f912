#ifndef TAVRIN_FUZZ_CAMERA_SEQUENCE_PROGRAM_H
#define TAVRIN_FUZZ_CAMERA_SEQUENCE_PROGRAM_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace camera_sequence {

// What a camera service thread does in one step. Device steps name a slot
// (0 to 2), each of which holds at most one open device; a, b are the
// step's arguments, read as each kind says (sequence_harness.cpp).
enum class StepKind : uint8_t {
    Open,
    Close,
    SetWindow,
    SetCallbacks,
    EnableMsg,
    DisableMsg,
    StartPreview,
    StopPreview,
    StartRecording,
    StopRecording,
    GiveBackFrame,
    TakePicture,
    AutoFocus,
    SetParameters,
    GetParameters,
    Release,
    Query,
    StallWindow,
    Sleep,
    Mark,
    Await,
    LibraryFrame,
    LibraryNotify,
    LibraryRecord,
    LibraryData,
    Count,
};

struct Step {
    StepKind kind;
    uint8_t slot;
    uint8_t a;
    uint8_t b;
};

constexpr int service_threads = 3;
constexpr int device_slots = 3;
constexpr size_t max_steps = 96;

// The run a fuzzer input describes: how the library behaves, and the steps of
// each service thread in order. Every input is a program; bytes missing at
// the end read as 0.
struct Program {
    int frame_rate;         // of the library's own preview threads; 0: frames only on demand
    int recording_buffers;  // of every object made
    const char* preview_size;
    int open_duration_ms;   // of every HAL_openCameraHardware
    bool keep_objects;      // the library keeps its objects until the run ends
    std::array<std::vector<Step>, service_threads> threads;
};

// Header: frame rate, recording buffers, preview size, one byte each, then
// one byte with the open duration in its low three bits and whether the
// library keeps its objects in the next. Then
// four bytes a step: thread and kind (thread = byte % 3, kind = byte / 3 %
// the number of kinds), slot, a, b.
Program read_program(const uint8_t* data, size_t size);

}  // namespace camera_sequence

#endif
