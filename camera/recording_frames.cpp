/*
 * Keeps a device's fixed table of recording frames that are out with the platform. A frame moves
 * into a free slot when it is handed out. It moves back out when it is given back by its data
 * address, or all at once at close. hand_back then returns a frame that was moved out to the
 * library and to the platform, outside the device lock.
 */
#include "recording_frames.h"

#include <new>

void recording_frames_init(camera_device_state* state)
{
    // Each slot is constructed in place, and recording_frames_destroy runs the matching explicit
    // destructor on every slot to end its references.
    for (camera_recording_frame& frame : state->recording_frames)
        new (&frame) camera_recording_frame();
}

void recording_frames_destroy(camera_device_state* state)
{
    for (camera_recording_frame& frame : state->recording_frames)
        frame.~camera_recording_frame();
}

// Moves a frame between a slot and the caller: the source is left empty, so
// no slot keeps a reference once its frame is taken out.
static void move_frame(camera_recording_frame* to, camera_recording_frame* from)
{
    to->block = from->block;
    to->legacy = from->legacy;
    to->hardware = from->hardware;
    from->block = nullptr;
    from->legacy.clear();
    from->hardware.clear();
}

bool recording_frame_store_locked(camera_device_state* state, camera_recording_frame* frame)
{
    for (camera_recording_frame& slot : state->recording_frames) {
        // A slot is free exactly when its block is null, and the first free slot in table order is
        // the one filled.
        if (!slot.block) {
            move_frame(&slot, frame);
            return true;
        }
    }
    return false;
}

bool recording_frame_take_locked(camera_device_state* state, const void* data,
                                 camera_recording_frame* frame)
{
    if (!data)
        return false;
    for (camera_recording_frame& slot : state->recording_frames) {
        // Matching is on the platform block's data address. move_frame empties the slot, so the
        // same address given a second time finds nothing and yields false.
        if (slot.block && slot.block->data == data) {
            move_frame(frame, &slot);
            return true;
        }
    }
    return false;
}

int recording_frames_take_all_locked(camera_device_state* state,
                                     camera_recording_frame frames[RECORDING_FRAME_SLOTS])
{
    int taken = 0;
    for (camera_recording_frame& slot : state->recording_frames) {
        // The slots are packed into frames from index 0, one entry per occupied slot; at most
        // RECORDING_FRAME_SLOTS are written.
        if (slot.block)
            move_frame(&frames[taken++], &slot);
    }
    return taken;
}

void recording_frame_hand_back(camera_recording_frame* frame)
{
    if (frame->hardware != nullptr && frame->legacy != nullptr)
        frame->hardware->releaseRecordingFrame(frame->legacy);
    if (frame->block && frame->block->release)
        frame->block->release(frame->block);
    frame->block = nullptr;
    frame->legacy.clear();
    frame->hardware.clear();
}
