// Tracks, per camera device, the calls into the module that are under way, so that other
// operations can wait for them. camera_call_begin finds the device state by cookie under the
// global device lock, then under the device's own lock copies the device's fields into the call
// and links it at the head of the device's list. camera_call_end unlinks the call, wakes every
// waiter, and frees the state if it was marked to be freed and this was the last call. A thread
// already holding the device lock uses camera_wait_for_calls_locked to block until no other thread
// has a call of a given kind under way, logging each second it keeps waiting. Frame calls begin
// only while the device's window is ready; other kinds begin whenever the device is found.
#define LOG_TAG "CameraHAL"

#include "camera_call.h"

#include <cutils/log.h>

#include <errno.h>
#include <time.h>

// How long a wait for calls goes unreported: longer means a frame or a
// callback is stuck (a window whose consumer holds every buffer, say), and
// the camera service would hang without a word.
#define WAIT_REPORT_SECONDS 1

// Calls of that kind under way on the device on threads other than this one.
static int32_t others_under_way(const camera_device_state* state, enum camera_call_kind kind)
{
    // Calls on this thread are left out, so a thread that waits from within its own call does not
    // wait for itself forever.
    const pthread_t self = pthread_self();
    int32_t count = 0;
    for (const camera_call* call = state->calls; call; call = call->next) {
        if (call->kind == kind && !pthread_equal(call->thread, self))
            count++;
    }
    return count;
}

// The call keeps its own copy, so it works with the values as they were at begin even if the
// device changes meanwhile.
static void copy_device_fields_locked(struct camera_call* call, const camera_device_state* state)
{
    call->hardware = state->hardware;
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

static void link_call_locked(struct camera_call* call, camera_device_state* state)
{
    call->previous = nullptr;
    call->next = state->calls;
    if (state->calls)
        state->calls->previous = call;
    state->calls = call;
}

// A call at the head has no previous, so the head itself moves to the next call.
static void unlink_call_locked(struct camera_call* call, camera_device_state* state)
{
    if (call->previous)
        call->previous->next = call->next;
    else
        state->calls = call->next;
    if (call->next)
        call->next->previous = call->previous;
}

bool camera_call_begin(struct camera_call* call, void* cookie, enum camera_call_kind kind)
{
    bool begun = false;
    camera_devices_lock();
    camera_device_state* state = camera_device_lookup_locked(cookie);
    if (state) {
        pthread_mutex_lock(&state->lock);
        // A device found always lets non-frame calls begin; a frame call needs the window to be
        // ready.
        begun = kind != CAMERA_CALL_FRAME || state->window_ready;
        if (begun) {
            call->state = state;
            call->kind = kind;
            call->thread = pthread_self();
            copy_device_fields_locked(call, state);
            link_call_locked(call, state);
        }
        pthread_mutex_unlock(&state->lock);
    }
    camera_devices_unlock();
    return begun;
}

void camera_call_end(struct camera_call* call)
{
    camera_device_state* state = call->state;
    // The reference is dropped before the device lock is taken, so whatever its release does runs
    // without that lock held.
    call->hardware.clear();
    pthread_mutex_lock(&state->lock);
    unlink_call_locked(call, state);
    const bool last = state->free_when_calls_end && !state->calls;
    // Every end wakes all waiters; each recounts the calls of its own kind.
    pthread_cond_broadcast(&state->calls_ended);
    pthread_mutex_unlock(&state->lock);
    // Freed only after unlocking, since freeing the state takes its mutex with it.
    if (last)
        camera_device_state_free(state);
}

bool camera_own_calls_locked(const camera_device_state* state)
{
    const pthread_t self = pthread_self();
    for (const camera_call* call = state->calls; call; call = call->next) {
        if (pthread_equal(call->thread, self))
            return true;
    }
    return false;
}

static struct timespec report_time(void)
{
    struct timespec at;
    clock_gettime(CLOCK_MONOTONIC, &at);
    at.tv_sec += WAIT_REPORT_SECONDS;
    return at;
}

void camera_wait_for_calls_locked(camera_device_state* state, enum camera_call_kind kind,
                                  const char* waiting_operation)
{
    // An absolute deadline on the monotonic clock, one second ahead; a wake before it just
    // recounts, and only a timeout logs and moves the deadline a further second on.
    struct timespec report_at = report_time();
    int32_t others;
    while ((others = others_under_way(state, kind)) > 0) {
        if (pthread_cond_timedwait(&state->calls_ended, &state->lock, &report_at) != ETIMEDOUT)
            continue;
        // Said with the lock released: the log is a call out of the module.
        pthread_mutex_unlock(&state->lock);
        LOGW("%s: waiting for the %s under way on other threads (%i)", waiting_operation,
             kind == CAMERA_CALL_FRAME ? "preview frames" : "callbacks", others);
        pthread_mutex_lock(&state->lock);
        report_at = report_time();
    }
}
