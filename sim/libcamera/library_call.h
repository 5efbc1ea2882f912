#ifndef LIBCAMERA_SIM_LIBRARY_CALL_H
#define LIBCAMERA_SIM_LIBRARY_CALL_H

namespace libcamera_sim {

// Marks the calling thread as inside a frame or callback that the library is
// making into the camera module, for as long as it lives. A camera object
// whose last reference is dropped there ends on the library's own thread.
class InsideLibraryCall {
public:
    InsideLibraryCall();
    ~InsideLibraryCall();
    InsideLibraryCall(const InsideLibraryCall&) = delete;
    InsideLibraryCall& operator=(const InsideLibraryCall&) = delete;
};

bool inside_library_call();

}  // namespace libcamera_sim

#endif
