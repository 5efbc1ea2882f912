#ifndef TAVRIN_CAMERA_RECORDING_FRAMES_H
#define TAVRIN_CAMERA_RECORDING_FRAMES_H

#include "camera_device_state.h"

// The table of a device's recording frames out with the platform. The
// functions ending in _locked run with the device lock held; handing a frame
// back calls into the library and the platform, so it runs without it.

// Makes the table's references in a fresh record, and ends them.
void recording_frames_init(camera_device_state* state);
void recording_frames_destroy(camera_device_state* state);

// Keeps the frame in a free slot (the references move into it); false when
// every slot is taken.
bool recording_frame_store_locked(camera_device_state* state, camera_recording_frame* frame);
// Takes out the frame whose platform block's data is at data; false when the
// device has no such frame out.
bool recording_frame_take_locked(camera_device_state* state, const void* data,
                                 camera_recording_frame* frame);
// Takes out every frame, as close does; gives their number.
int recording_frames_take_all_locked(camera_device_state* state,
                                     camera_recording_frame frames[RECORDING_FRAME_SLOTS]);

// The legacy block goes back to the object that made it, then the platform
// block to the platform; the frame is left empty.
void recording_frame_hand_back(camera_recording_frame* frame);

#endif
