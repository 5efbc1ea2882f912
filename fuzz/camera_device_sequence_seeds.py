#!/usr/bin/env python3
"""Writes the hand-made seeds of the camera_device_sequence fuzz target.

Each seed is a program of camera service steps (see
fuzz/camera_sequence/sequence_program.h): a header of four bytes (frame-rate
choice, recording buffers, preview-size choice, open duration) and four bytes
a step (thread and kind, slot, a, b). The names below say what each seed
does; run this from the repository's root to write them into
fuzz/corpus/camera_device_sequence/.
"""
import os

KINDS = ["Open", "Close", "SetWindow", "SetCallbacks", "EnableMsg", "DisableMsg",
         "StartPreview", "StopPreview", "StartRecording", "StopRecording", "GiveBackFrame",
         "TakePicture", "AutoFocus", "SetParameters", "GetParameters", "Release", "Query",
         "StallWindow", "Sleep", "Mark", "Await", "LibraryFrame", "LibraryNotify",
         "LibraryRecord", "LibraryData"]

# Open: a chooses the id among "0", "1", "0", "1", "2", "x".
ID0, ID1, ID0_AGAIN = 0, 1, 2
# SetWindow: a is window 0, 1 or 2 for none; b says how the window behaves.
W0, W1, NO_WINDOW = 0, 1, 2
# SetCallbacks: a's bits, then b's.
NOTIFY, DATA, TIMESTAMP, MEMORY = 1, 2, 4, 8
CLOSE_INSIDE, REPLACE_INSIDE, MEMORY_REFUSED, MEMORY_WITHOUT_DATA = 16, 32, 64, 128
ALL = NOTIFY | DATA | TIMESTAMP | MEMORY
GIVE_BACK_INSIDE, NULL_WINDOW_INSIDE, REPLACE_OTHER_INSIDE = 1, 2, 4
# EnableMsg / DisableMsg bits.
PREVIEW_FRAME, VIDEO_FRAME, SHUTTER, FOCUS, COMPRESSED = 1, 2, 4, 8, 16
# StallWindow: a = window | 2 for geometry (else dequeue) | event << 2; it
# waits for that event and marks the next one on entering; b: timeout in ms.
DEQUEUE, GEOMETRY = 0, 2
# Frame rate choices: 0, 250 or 1000 frames a second.
FPS_0, FPS_250, FPS_1000 = 0, 1, 2


def step(thread, kind, slot=0, a=0, b=0):
    return bytes([KINDS.index(kind) * 3 + thread, slot, a, b])


def program(steps, fps=FPS_1000, recording_buffers=4, size=0, open_ms=0, keep_objects=False):
    library = open_ms | (8 if keep_objects else 0)
    return bytes([fps, recording_buffers - 1, size, library]) + b"".join(steps)


def previewing(thread, slot, camera, callbacks=ALL, more=0, msgs=PREVIEW_FRAME):
    return [step(thread, "Open", slot, camera),
            step(thread, "SetCallbacks", slot, callbacks, more),
            step(thread, "SetWindow", slot, W0),
            step(thread, "EnableMsg", slot, msgs),
            step(thread, "StartPreview", slot)]


SEEDS = {
    # A second device on camera 0 closed while the first previews: the shared
    # table entry is empty, and the first device's frames still come (its
    # object lives on, the library keeping it as well).
    "second-device-on-id-0-closed-while-first-previews": program(
        previewing(0, 0, ID0)
        + [step(0, "Open", 1, ID0_AGAIN), step(0, "Sleep", a=3), step(0, "Close", 1),
           step(0, "Sleep", a=7), step(0, "Sleep", a=7)], keep_objects=True),
    # The same while recording: the first device's frames must go back to the
    # first device's object, never to the second's or to none.
    "second-device-on-id-0-while-first-records": program(
        previewing(0, 0, ID0, msgs=PREVIEW_FRAME | VIDEO_FRAME)
        + [step(0, "StartRecording", 0), step(0, "Open", 1, ID0_AGAIN), step(0, "Sleep", a=5),
           step(0, "GiveBackFrame", 0, 0), step(0, "GiveBackFrame", 0, 1),
           step(0, "Sleep", a=5), step(0, "GiveBackFrame", 0, 0), step(0, "GiveBackFrame", 0, 1),
           step(0, "GiveBackFrame", 0, 2)], recording_buffers=6, keep_objects=True),
    # Three threads open "0", "1" and "0" at once with a library whose open
    # takes a while: at most two may succeed.
    "three-opens-at-once": program(
        [step(0, "Mark", a=0), step(0, "Open", 0, ID0),
         step(1, "Await", a=0, b=20), step(1, "Open", 1, ID1),
         step(2, "Await", a=0, b=20), step(2, "Open", 2, ID0_AGAIN),
         step(0, "Sleep", a=7)], open_ms=5),
    # Closed during preview: the frame under way lets go of the legacy object
    # before close returns, so the object never ends on its preview thread.
    "close-during-preview": program(
        previewing(0, 0, ID0) + [step(0, "Sleep", a=3), step(0, "Close", 0),
                                 step(0, "Open", 0, ID1)]
        + previewing(0, 0, ID1)[1:] + [step(0, "Sleep", a=2), step(0, "Close", 0)]),
    # One window set-up stalls inside set_buffers_geometry while another
    # thread sets the second window: the first set-up must fail and change
    # nothing, and the second window must go on getting frames.
    "window-set-up-overlapped-by-another": program(
        [step(0, "Open", 0, ID0), step(0, "SetCallbacks", 0, ALL),
         step(0, "StallWindow", 0, W0 | GEOMETRY | (2 << 2), 30),
         step(0, "Mark", a=1), step(0, "SetWindow", 0, W0),
         step(1, "Await", a=1, b=30), step(1, "Await", a=3, b=30), step(1, "SetWindow", 0, W1),
         step(1, "Mark", a=2), step(1, "EnableMsg", 0, PREVIEW_FRAME), step(1, "StartPreview", 0),
         step(1, "Sleep", a=5)]),
    # A frame stalls inside the window's dequeue while another thread closes
    # the device: close waits for it, and no frame reaches the window after.
    "close-while-a-frame-stalls-in-dequeue": program(
        previewing(0, 0, ID0)[:3]
        + [step(0, "StallWindow", 0, W0 | DEQUEUE | (4 << 2), 20),
           step(0, "EnableMsg", 0, PREVIEW_FRAME), step(0, "StartPreview", 0),
           step(1, "Await", a=5, b=40), step(1, "Close", 0),
           step(2, "Await", a=5, b=40), step(2, "LibraryFrame", a=0), step(2, "LibraryFrame", a=0),
           step(2, "LibraryNotify", a=0, b=PREVIEW_FRAME)]),
    # Four times over, a device closed while a frame stalls in its window's
    # dequeue: the frame ends first, and must let go of the legacy object
    # before it does, so that the close drops the last reference, not the
    # library's preview thread.
    "closed-four-times-while-a-frame-stalls": program(
        [s for r in range(4) for s in (
            step(0, "Open", 0, ID0), step(0, "SetCallbacks", 0, ALL), step(0, "SetWindow", 0, r % 2),
            step(0, "StallWindow", 0, (r % 2) | DEQUEUE | ((2 * r) << 2), 10),
            step(0, "EnableMsg", 0, PREVIEW_FRAME), step(0, "StartPreview", 0),
            step(1, "Await", a=2 * r + 1, b=40), step(1, "Close", 0), step(1, "Mark", a=2 * r),
            step(0, "Await", a=2 * r, b=40))]),
    # A new window while a frame stalls in the old one's dequeue: the new one
    # is stored only once that frame is through.
    "new-window-while-a-frame-stalls-in-dequeue": program(
        previewing(0, 0, ID0)[:3]
        + [step(0, "StallWindow", 0, W0 | DEQUEUE | (4 << 2), 20),
           step(0, "EnableMsg", 0, PREVIEW_FRAME), step(0, "StartPreview", 0),
           step(1, "Await", a=5, b=40), step(1, "SetWindow", 0, W1), step(1, "Sleep", a=4)]),
    # Recording with more buffers than the device keeps frames: the service
    # gives nothing back, the table fills to its last slot, and close hands
    # every frame back.
    "recording-table-full-at-close": program(
        previewing(0, 0, ID0, msgs=PREVIEW_FRAME | VIDEO_FRAME)
        + [step(0, "StartRecording", 0), step(0, "Sleep", a=7), step(0, "Sleep", a=7),
           step(0, "Sleep", a=7), step(0, "Close", 0)], recording_buffers=10),
    # Recording while another thread gives frames back, some twice or never
    # handed out, and the callbacks are replaced: every frame goes back once.
    "recording-with-give-backs-from-another-thread": program(
        previewing(0, 0, ID0, msgs=PREVIEW_FRAME | VIDEO_FRAME)
        + [step(0, "StartRecording", 0), step(0, "Sleep", a=4),
           step(0, "SetCallbacks", 0, ALL), step(0, "Sleep", a=4), step(0, "StopRecording", 0)]
        + [step(1, "GiveBackFrame", 0, n) for n in (0, 1, 240, 0, 2, 250, 0, 1)]
        + [step(2, "LibraryRecord", a=0), step(2, "GiveBackFrame", 0, 0),
           step(2, "LibraryRecord", a=0), step(2, "GiveBackFrame", 0, 3)], recording_buffers=5),
    # Frames given back from inside the timestamp callback, on the library's
    # thread, while the service thread stops and starts recording.
    "recording-given-back-from-inside-its-callback": program(
        previewing(0, 0, ID0, more=GIVE_BACK_INSIDE, msgs=PREVIEW_FRAME | VIDEO_FRAME)
        + [step(0, "StartRecording", 0), step(0, "Sleep", a=3), step(0, "StopRecording", 0),
           step(0, "StartRecording", 0), step(0, "Sleep", a=3)]),
    # get_memory hands out blocks without data: no such recording frame may
    # reach the service, and every block goes back.
    "recording-into-blocks-without-data": program(
        previewing(0, 0, ID0, callbacks=ALL | MEMORY_WITHOUT_DATA, msgs=PREVIEW_FRAME | VIDEO_FRAME)
        + [step(0, "StartRecording", 0), step(0, "Sleep", a=4), step(0, "TakePicture", 0)]),
    # The device closed from inside its own data callback, on the library's
    # preview thread: the last call to end frees it.
    "closed-from-inside-its-own-callback": program(
        previewing(0, 0, ID0, callbacks=ALL | CLOSE_INSIDE)
        + [step(1, "Sleep", a=6), step(1, "Open", 1, ID1)] + previewing(1, 1, ID1)[1:]
        + [step(1, "Sleep", a=3)]),
    # A callback of one device sets no window on it, and a callback of the
    # other device gives the first new callbacks: each must wait for the
    # frames and callbacks of other threads, never for itself.
    "callbacks-acting-on-their-own-and-the-other-device": program(
        previewing(0, 0, ID0, callbacks=ALL | REPLACE_INSIDE, more=NULL_WINDOW_INSIDE)
        + previewing(1, 1, ID1, callbacks=ALL | REPLACE_INSIDE, more=REPLACE_OTHER_INSIDE)
        + [step(2, "LibraryNotify", a=0, b=SHUTTER), step(2, "LibraryNotify", a=1, b=SHUTTER),
           step(0, "Sleep", a=5), step(1, "Sleep", a=5)]),
    # A notice on another thread whose callback sets no window while a frame
    # stalls in the old window's dequeue: the thread is inside a callback of
    # its own, not a frame, so it must wait for that frame.
    "callback-sets-no-window-while-a-frame-stalls": program(
        [step(0, "Open", 0, ID0), step(0, "SetCallbacks", 0, NOTIFY, NULL_WINDOW_INSIDE),
         step(0, "SetWindow", 0, W0), step(0, "StallWindow", 0, W0 | DEQUEUE | (4 << 2), 30),
         step(0, "StartPreview", 0),
         step(1, "Await", a=5, b=60), step(1, "LibraryNotify", a=0, b=SHUTTER),
         step(1, "Sleep", a=5)]),
    # Recording frames given back on two service threads, none of them the
    # oldest, while two threads of the library and its preview thread keep
    # delivering new ones into the freed places of the device's table.
    "recording-frames-given-back-while-delivered": program(
        previewing(0, 0, ID0, msgs=PREVIEW_FRAME | VIDEO_FRAME)
        + [step(0, "StartRecording", 0), step(0, "Mark", a=1)]
        + [step(0, "LibraryRecord", a=0) for _ in range(20)]
        + [step(1, "Await", a=1, b=30)] + [step(1, "GiveBackFrame", 0, n % 4 + 1) for n in range(30)]
        + [step(2, "Await", a=1, b=30)]
        + [s for _ in range(14) for s in (step(2, "LibraryRecord", a=0), step(2, "GiveBackFrame", 0, 3))]
        + [step(0, "StopRecording", 0)], recording_buffers=10),
    # One device's operations read the table entry of its id while another
    # device on the same id opens and closes again and again.
    "operations-while-another-device-on-the-id-opens-and-closes": program(
        [step(1, "Open", 1, ID0), step(1, "Mark", a=0), step(0, "Await", a=0, b=20)]
        + [s for _ in range(6) for s in (step(0, "Open", 0, ID0_AGAIN), step(0, "Close", 0))]
        + [step(1, kind, 1) for _ in range(3)
           for kind in ("StartPreview", "Query", "GetParameters", "AutoFocus", "StopPreview")]),
    # Devices opened and closed on one thread while another forwards
    # operations to them and a third acts as the library.
    "open-and-close-under-operations": program(
        [step(0, "Open", 0, ID0), step(0, "Close", 0), step(0, "Open", 1, ID1),
         step(0, "Open", 0, ID0_AGAIN), step(0, "Close", 1), step(0, "Close", 0),
         step(0, "Open", 0, ID1), step(0, "Close", 0)]
        + [step(1, kind, slot) for kind in ("StartPreview", "Query", "GetParameters",
                                            "TakePicture", "AutoFocus", "StopPreview")
           for slot in (0, 1)]
        + [step(2, "LibraryNotify", a=c, b=SHUTTER) for c in (0, 1, 0, 1)]),
    # Every operation once, windows that refuse their set-up, parameters that
    # change the preview size, a picture and a release.
    "every-operation": program(
        [step(0, "Open", 0, ID0), step(0, "SetCallbacks", 0, ALL),
         step(0, "SetWindow", 0, W0, 3), step(0, "SetWindow", 0, W1, 2 << 2),
         step(0, "SetWindow", 0, W0, 3 << 2), step(0, "SetWindow", 0, W1, 5 << 2),
         step(0, "EnableMsg", 0, 0x3F), step(0, "StartPreview", 0), step(0, "Sleep", a=3),
         step(0, "SetParameters", 0, 1), step(0, "GetParameters", 0), step(0, "AutoFocus", 0),
         step(0, "TakePicture", 0), step(0, "StartRecording", 0), step(0, "Sleep", a=2),
         step(0, "GiveBackFrame", 0, 0), step(0, "StopRecording", 0),
         step(0, "DisableMsg", 0, 0x3F)]
        + [step(0, "Query", 0, q, 1) for q in range(6)]
        + [step(0, "LibraryData", a=0, b=b) for b in range(8)]
        + [step(0, "LibraryFrame", a=0, b=b) for b in range(5)]
        + [step(0, "SetWindow", 0, NO_WINDOW), step(0, "Release", 0), step(0, "Close", 0)],
        size=1),
}


def main():
    folder = os.path.join("fuzz", "corpus", "camera_device_sequence")
    os.makedirs(folder, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as seed:
            seed.write(data)


if __name__ == "__main__":
    main()
