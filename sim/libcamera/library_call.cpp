#include "library_call.h"

namespace libcamera_sim {

namespace {

// Calls nest: a callback may call a device operation that makes the library
// call back again on the same thread.
thread_local int library_call_depth;

}  // namespace

InsideLibraryCall::InsideLibraryCall()
{
    ++library_call_depth;
}

InsideLibraryCall::~InsideLibraryCall()
{
    --library_call_depth;
}

bool inside_library_call()
{
    return library_call_depth > 0;
}

}  // namespace libcamera_sim
