/*
 * Forwards the preview and callback controls to the live side of a camera object. Each function
 * looks the preview up by camera id through preview_of. It holds the returned shared_ptr for the
 * length of the call, so the preview stays alive even if its object ends meanwhile. When no
 * preview is found, the answer is false, null, empty or 0.
 */
#include "sim_preview.h"
#include "sim_state.h"

// Tests and the demo reach an object's live side through the library's
// registry, never through the object itself, so a control call cannot keep an
// object from ending or touch one that has ended.

namespace libcamera_sim {

using android::sp;

void set_frame_rate(int fps)
{
    SimState& state = sim_state();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Stored in the shared state rather than in any one preview, so it is one setting for all of
    // them.
    state.frame_rate = fps;
}

bool queue_frame(int camera_id, size_t offset)
{
    std::shared_ptr<SimPreview> preview = preview_of(camera_id);
    // Short-circuits: with no preview, queue is not called and the answer is false.
    return preview && preview->queue(offset);
}

std::vector<QueuedFrame> queued_frames(int camera_id)
{
    std::shared_ptr<SimPreview> preview = preview_of(camera_id);
    return preview ? preview->queued() : std::vector<QueuedFrame>{};
}

sp<android::IMemoryHeap> preview_heap(int camera_id)
{
    std::shared_ptr<SimPreview> preview = preview_of(camera_id);
    return preview ? preview->heap() : nullptr;
}

int preview_heap_requests(int camera_id)
{
    std::shared_ptr<SimPreview> preview = preview_of(camera_id);
    // Counts only getPreviewHeap's requests, which are not kept in the call record.
    return preview ? preview->requests_of_heap() : 0;
}

sp<android::Overlay> overlay(int camera_id)
{
    std::shared_ptr<SimPreview> preview = preview_of(camera_id);
    return preview ? preview->overlay() : nullptr;
}

bool previewing(int camera_id)
{
    std::shared_ptr<SimPreview> preview = preview_of(camera_id);
    return preview && preview->running();
}

bool notify(int camera_id, int32_t type, int32_t ext1, int32_t ext2)
{
    std::shared_ptr<SimPreview> preview = preview_of(camera_id);
    return preview && preview->notify(type, ext1, ext2);
}

bool deliver_data(int camera_id, int32_t type, const sp<android::IMemory>& block)
{
    std::shared_ptr<SimPreview> preview = preview_of(camera_id);
    return preview && preview->deliver(type, block);
}

bool deliver_data_timestamp(int camera_id, int64_t timestamp, int32_t type,
                            const sp<android::IMemory>& block)
{
    std::shared_ptr<SimPreview> preview = preview_of(camera_id);
    return preview && preview->deliver_timestamp(timestamp, type, block);
}

std::vector<uint8_t> last_picture(int camera_id)
{
    std::shared_ptr<SimPreview> preview = preview_of(camera_id);
    return preview ? preview->last_picture() : std::vector<uint8_t>{};
}

}  // namespace libcamera_sim
