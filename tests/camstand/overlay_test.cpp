/*
 * Tests an overlay that forwards each call to a hook together with a cookie. Recorder stores each
 * call as a vector: a tag of 1, 2 or 3 for the hook, followed by that call's arguments. A single
 * vector comparison therefore checks call order, which hook ran and the arguments it got.
 */
#include <ui/Overlay.h>

#include <gtest/gtest.h>

#include <vector>

using android::NO_ERROR;
using android::NO_INIT;
using android::Overlay;
using android::sp;

namespace {

struct Recorder {
    std::vector<std::vector<uintptr_t>> calls;
};

void record_set_fd(void* data, int fd)
{
    static_cast<Recorder*>(data)->calls.push_back({1, static_cast<uintptr_t>(fd)});
}

void record_set_crop(void* data, uint32_t x, uint32_t y, uint32_t w, uint32_t h)
{
    static_cast<Recorder*>(data)->calls.push_back({2, x, y, w, h});
}

void record_queue_buffer(void* data, void* buffer)
{
    static_cast<Recorder*>(data)->calls.push_back({3, reinterpret_cast<uintptr_t>(buffer)});
}

}  // namespace

TEST(Overlay, HooksReceiveTheCookieAndArguments)
{
    Recorder recorder;
    sp<Overlay> overlay = new Overlay(record_set_fd, record_set_crop, record_queue_buffer, &recorder);
    EXPECT_EQ(NO_ERROR, overlay->setFd(7));
    EXPECT_EQ(NO_ERROR, overlay->setCrop(1, 2, 800, 480));
    EXPECT_EQ(NO_ERROR, overlay->queueBuffer(reinterpret_cast<void*>(0x1000)));
    std::vector<std::vector<uintptr_t>> expected = {{1, 7}, {2, 1, 2, 800, 480}, {3, 0x1000}};
    EXPECT_EQ(expected, recorder.calls);
}

TEST(Overlay, MissingHooksAreRefusedNotCalled)
{
    // With no hooks, every call returns NO_INIT. Because no cookie is given either, a hook that
    // was wrongly called would have no Recorder to write to.
    sp<Overlay> overlay = new Overlay(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(NO_INIT, overlay->setFd(3));
    EXPECT_EQ(NO_INIT, overlay->setCrop(0, 0, 1, 1));
    EXPECT_EQ(NO_INIT, overlay->queueBuffer(nullptr));
}
