#include "camera_call.h"

// The calls this thread has under way, innermost first: the platform may call
// a device operation from inside its own callback, and the legacy library may
// call back from inside an operation.
static thread_local camera_call* current_call;

static int32_t* calls_in_flight(camera_device_state* state, enum camera_call_kind kind)
{
    return kind == CAMERA_CALL_FRAME ? &state->frames_in_flight : &state->callbacks_in_flight;
}

static int32_t own_calls(const camera_device_state* state, enum camera_call_kind kind)
{
    int32_t count = 0;
    for (const camera_call* call = current_call; call; call = call->outer) {
        if (call->state == state && call->kind == kind)
            count++;
    }
    return count;
}

static void copy_device_fields_locked(struct camera_call* call, const camera_device_state* state)
{
    call->window = state->window;
    call->gralloc_module = state->gralloc_module;
    call->preview_width = state->preview_width;
    call->preview_height = state->preview_height;
    call->notify_cb = state->notify_cb;
    call->data_cb = state->data_cb;
    call->data_cb_timestamp = state->data_cb_timestamp;
    call->get_memory = state->get_memory;
    call->user = state->user;
}

bool camera_call_begin(struct camera_call* call, void* cookie, enum camera_call_kind kind)
{
    camera_device_state* state = nullptr;
    bool begun = false;
    camera_devices_lock();
    if (camera_device_lookup_locked(cookie, &state, &call->hardware)) {
        pthread_mutex_lock(&state->lock);
        begun = kind != CAMERA_CALL_FRAME || state->window_ready;
        if (begun) {
            copy_device_fields_locked(call, state);
            (*calls_in_flight(state, kind))++;
        }
        pthread_mutex_unlock(&state->lock);
    }
    camera_devices_unlock();
    if (!begun) {
        call->hardware.clear();
        return false;
    }
    call->state = state;
    call->kind = kind;
    call->outer = current_call;
    current_call = call;
    return true;
}

void camera_call_end(struct camera_call* call)
{
    camera_device_state* state = call->state;
    current_call = call->outer;
    pthread_mutex_lock(&state->lock);
    (*calls_in_flight(state, call->kind))--;
    bool last = state->closed && state->frames_in_flight == 0 && state->callbacks_in_flight == 0;
    pthread_cond_broadcast(&state->calls_ended);
    pthread_mutex_unlock(&state->lock);
    if (last)
        camera_device_state_free(state);
    call->hardware.clear();
}

void camera_wait_for_calls_locked(camera_device_state* state, enum camera_call_kind kind)
{
    const int32_t own = own_calls(state, kind);
    while (*calls_in_flight(state, kind) > own)
        pthread_cond_wait(&state->calls_ended, &state->lock);
}
