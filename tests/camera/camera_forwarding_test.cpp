/*
 * Tests that each camera device operation reaches the simulated legacy object of its own camera
 * with its arguments, logs its name, and passes the result back. It also tests that some
 * operations never reach the library: recording buffers, dump, and any device that is null or has
 * no object left. The fixture opens a device on camera 0, whose object the library records as
 * object 1. calls_of_object_1 builds the single call expected on that object. StatusCase tables
 * pair each operation with the library op it must reach, the arguments it must carry, and its one
 * log line. Later tests cover two devices, a shared table entry emptied by a close, and a null
 * device.
 */
#include "camera_module_fixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace camera_test {
namespace {

using libcamera_sim::Call;
using libcamera_sim::ObjectRef;
using libcamera_sim::Op;
using support::LogLine;

class CameraForwarding : public CameraModuleTest {
protected:
    void SetUp() override
    {
        CameraModuleTest::SetUp();
        open_device();
    }

    std::vector<Call> calls_of_object_1(Op op, std::vector<int64_t> args = {})
    {
        // Camera 0 and object 1, which the fixture's open created; the last field is left empty.
        return {{0, 1, op, std::move(args), {}}};
    }
};

struct StatusCase {
    const char* name;
    Op legacy;
    // Calls the operation on the given device and returns its int result.
    std::function<int(camera_device_t*)> call;
    // The arguments the library must receive, in order.
    std::vector<int64_t> args;
    // The one debug line the call must log.
    const char* logged;
};

TEST_F(CameraForwarding, StatusOperationsPassTheirArgumentsAndTheLegacyStatusThrough)
{
    const StatusCase cases[] = {
        {"start_preview", Op::startPreview, [](camera_device_t* d) { return d->ops->start_preview(d); }, {}, "camera_start_preview"},
        {"start_recording", Op::startRecording, [](camera_device_t* d) { return d->ops->start_recording(d); }, {}, "camera_start_recording"},
        {"auto_focus", Op::autoFocus, [](camera_device_t* d) { return d->ops->auto_focus(d); }, {}, "camera_auto_focus"},
        {"cancel_auto_focus", Op::cancelAutoFocus, [](camera_device_t* d) { return d->ops->cancel_auto_focus(d); }, {}, "camera_cancel_auto_focus"},
        {"take_picture", Op::takePicture, [](camera_device_t* d) { return d->ops->take_picture(d); }, {}, "camera_take_picture"},
        {"cancel_picture", Op::cancelPicture, [](camera_device_t* d) { return d->ops->cancel_picture(d); }, {}, "camera_cancel_picture"},
        {"send_command", Op::sendCommand, [](camera_device_t* d) { return d->ops->send_command(d, 5, 1, 2); }, {5, 1, 2}, "camera_send_command: cmd 5"},
    };
    for (const StatusCase& c : cases) {
        // Zero, a negative value and a positive value show that the status passes through
        // unchanged, not just its sign.
        for (int32_t status : {0, -38, 17}) {
            clear_records();
            // Makes the library answer this op with status.
            libcamera_sim::set_result(c.legacy, status);
            EXPECT_EQ(c.call(mDevice), status) << c.name;
            EXPECT_EQ(libcamera_sim::calls(), calls_of_object_1(c.legacy, c.args)) << c.name;
            EXPECT_EQ(log(), std::vector<LogLine>{line(debug, c.logged)}) << c.name;
        }
    }
}

TEST_F(CameraForwarding, QuestionsAnswerOneOrZero)
{
    const StatusCase cases[] = {
        {"msg_type_enabled", Op::msgTypeEnabled, [](camera_device_t* d) { return d->ops->msg_type_enabled(d, 0x104); }, {0x104}, "camera_msg_type_enabled"},
        {"preview_enabled", Op::previewEnabled, [](camera_device_t* d) { return d->ops->preview_enabled(d); }, {}, "camera_preview_enabled"},
        {"recording_enabled", Op::recordingEnabled, [](camera_device_t* d) { return d->ops->recording_enabled(d); }, {}, "camera_recording_enabled"},
    };
    for (const StatusCase& c : cases) {
        for (int32_t answer : {0, 1, 7}) {
            clear_records();
            libcamera_sim::set_result(c.legacy, answer);
            // Any nonzero answer, 7 included, comes back as 1.
            EXPECT_EQ(c.call(mDevice), answer ? 1 : 0) << c.name;
            EXPECT_EQ(libcamera_sim::calls(), calls_of_object_1(c.legacy, c.args)) << c.name;
            EXPECT_EQ(log(), std::vector<LogLine>{line(debug, c.logged)}) << c.name;
        }
    }
}

TEST_F(CameraForwarding, ActionsWithoutResultReachTheLegacyObject)
{
    // These return nothing, so only the call records and log lines show that they were forwarded.
    mDevice->ops->stop_preview(mDevice);
    mDevice->ops->stop_recording(mDevice);
    mDevice->ops->release(mDevice);

    EXPECT_EQ(libcamera_sim::calls(), (std::vector<Call>{{0, 1, Op::stopPreview, {}, {}},
                                                         {0, 1, Op::stopRecording, {}, {}},
                                                         {0, 1, Op::release, {}, {}}}));
    EXPECT_EQ(log(), (std::vector<LogLine>{line(debug, "camera_stop_preview"),
                                           line(debug, "camera_stop_recording"),
                                           line(debug, "camera_release")}));
}

TEST_F(CameraForwarding, EnablingMessageTypesLogsTheirNames)
{
    // 0x12 = 18 sets SHUTTER (0x2) and PREVIEW_FRAME (0x10), whose names follow the type line in
    // bit order.
    mDevice->ops->enable_msg_type(mDevice, 0x12);

    EXPECT_EQ(log(), (std::vector<LogLine>{
                         line(debug, "camera_enable_msg_type: type 18"),
                         line(debug, "camera_enable_msg_type: CAMERA_MSG_SHUTTER"),
                         line(debug, "camera_enable_msg_type: CAMERA_MSG_PREVIEW_FRAME")}));
    EXPECT_EQ(libcamera_sim::calls(), calls_of_object_1(Op::enableMsgType, {0x12}));
}

TEST_F(CameraForwarding, DisablingMessageTypesLogsEveryNameAndNoneForUnnamedBits)
{
    // 0x7ff sets all eleven named bits, which are logged from lowest to highest.
    mDevice->ops->disable_msg_type(mDevice, 0x7ff);
    std::vector<LogLine> expected{line(debug, "camera_disable_msg_type: type 2047")};
    for (const char* name : {"ERROR", "SHUTTER", "FOCUS", "ZOOM", "PREVIEW_FRAME", "VIDEO_FRAME",
                             "POSTVIEW_FRAME", "RAW_IMAGE", "COMPRESSED_IMAGE", "RAW_IMAGE_NOTIFY",
                             "PREVIEW_METADATA"})
        expected.push_back(line(debug, std::string("camera_disable_msg_type: CAMERA_MSG_") + name));
    EXPECT_EQ(log(), expected);

    clear_records();
    // 0x800 has no name and 0 sets no bit, so each logs only its type, yet both still reach the
    // library.
    mDevice->ops->disable_msg_type(mDevice, 0x800);
    mDevice->ops->disable_msg_type(mDevice, 0);
    EXPECT_EQ(log(), (std::vector<LogLine>{line(debug, "camera_disable_msg_type: type 2048"),
                                           line(debug, "camera_disable_msg_type: type 0")}));
    EXPECT_EQ(libcamera_sim::calls(), (std::vector<Call>{{0, 1, Op::disableMsgType, {0x800}, {}},
                                                         {0, 1, Op::disableMsgType, {0}, {}}}));
}

// The module hands the library no metadata buffers, and gives back only
// recording frames it handed out.
TEST_F(CameraForwarding, RecordingBuffersAndDumpAreRefusedWithoutReachingTheLibrary)
{
    // Enabling and disabling metadata buffers both answer -EINVAL.
    EXPECT_EQ(mDevice->ops->store_meta_data_in_buffers(mDevice, 1), -EINVAL);
    EXPECT_EQ(mDevice->ops->store_meta_data_in_buffers(mDevice, 0), -EINVAL);
    // The fixture's own address was never handed out as a frame, so it is refused with an error
    // line naming the pointer.
    mDevice->ops->release_recording_frame(mDevice, this);
    EXPECT_EQ(mDevice->ops->dump(mDevice, 1), -EINVAL);

    char unknown[96];
    std::snprintf(unknown, sizeof(unknown),
                  "camera_release_recording_frame: %p is no recording frame of this device",
                  static_cast<const void*>(this));
    EXPECT_TRUE(libcamera_sim::calls().empty());
    EXPECT_EQ(log(), (std::vector<LogLine>{line(debug, "camera_store_meta_data_in_buffers"),
                                           line(debug, "camera_store_meta_data_in_buffers"),
                                           line(debug, "camera_release_recording_frame"),
                                           line(error, unknown)}));
}

TEST_F(CameraForwarding, EachDeviceReachesTheObjectOfItsOwnCamera)
{
    // Camera 1's device gets object 2, and the records list the calls in the order they were made.
    Opened second = open("1");
    ASSERT_EQ(second.status, 0);
    libcamera_sim::clear_calls();

    second.device->ops->start_preview(second.device);
    mDevice->ops->start_preview(mDevice);

    EXPECT_EQ(libcamera_sim::calls(), (std::vector<Call>{{1, 2, Op::startPreview, {}, {}},
                                                         {0, 1, Op::startPreview, {}, {}}}));
}

// Two devices on one id share its table entry; once either is closed the
// other's operations have no object left to forward to and answer as a
// missing device would. Its own object, which its frames and callbacks are
// served with, lives on until its own close.
TEST_F(CameraForwarding, ADeviceWhoseSharedEntryWasEmptiedAnswersAsAMissingDevice)
{
    // A second open of id 0 creates object 2, and the shared entry now points there, so the first
    // device's calls reach object 2.
    Opened second = open("0");
    ASSERT_EQ(second.status, 0);
    // Opening again destroys nothing, and object 1 lives on.
    EXPECT_TRUE(libcamera_sim::destroyed_objects().empty());
    libcamera_sim::clear_calls();
    mDevice->ops->stop_preview(mDevice);
    EXPECT_EQ(libcamera_sim::calls(), (std::vector<Call>{{0, 2, Op::stopPreview, {}, {}}}));

    ASSERT_EQ(close(second.device), 0);
    // Closing the second device destroys object 2 and empties the shared entry.
    EXPECT_EQ(libcamera_sim::destroyed_objects(), (std::vector<ObjectRef>{{0, 2}}));
    clear_records();

    // With no object, start_preview answers -EINVAL and msg_type_enabled answers 0, while each
    // still logs its name.
    EXPECT_EQ(mDevice->ops->start_preview(mDevice), -EINVAL);
    EXPECT_EQ(mDevice->ops->msg_type_enabled(mDevice, 1), 0);
    mDevice->ops->enable_msg_type(mDevice, 1);
    mDevice->ops->release(mDevice);
    EXPECT_TRUE(libcamera_sim::calls().empty());
    EXPECT_EQ(log(), (std::vector<LogLine>{line(debug, "camera_start_preview"),
                                           line(debug, "camera_msg_type_enabled"),
                                           line(debug, "camera_enable_msg_type: type 1"),
                                           line(debug, "camera_enable_msg_type: CAMERA_MSG_ERROR"),
                                           line(debug, "camera_release")}));

    clear_records();
    // Callbacks and parameters also stop at the module: get_parameters gives null and
    // set_parameters gives -EINVAL.
    mDevice->ops->set_callbacks(mDevice, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(mDevice->ops->get_parameters(mDevice), nullptr);
    EXPECT_EQ(mDevice->ops->set_parameters(mDevice, "preview-size=640x480"), -EINVAL);
    EXPECT_TRUE(libcamera_sim::calls().empty());
    EXPECT_EQ(close(mDevice), 0);
    // Closing the first device still destroys its own object 1, after object 2.
    EXPECT_EQ(libcamera_sim::destroyed_objects(), (std::vector<ObjectRef>{{0, 2}, {0, 1}}));
}

TEST_F(CameraForwarding, EveryOperationOnANullDeviceAnswersWithoutReachingTheLibrary)
{
    // The table comes from a real device, but every call below passes null as the device.
    const camera_device_ops_t* ops = mDevice->ops;
    camera_device_t* none = nullptr;

    EXPECT_EQ(ops->set_preview_window(none, nullptr), -EINVAL);
    ops->set_callbacks(none, nullptr, nullptr, nullptr, nullptr, nullptr);
    ops->enable_msg_type(none, 0x800);
    ops->disable_msg_type(none, 0x800);
    EXPECT_EQ(ops->msg_type_enabled(none, 1), 0);
    EXPECT_EQ(ops->start_preview(none), -EINVAL);
    ops->stop_preview(none);
    // preview_enabled and recording_enabled answer -EINVAL here, while msg_type_enabled answers 0.
    EXPECT_EQ(ops->preview_enabled(none), -EINVAL);
    EXPECT_EQ(ops->store_meta_data_in_buffers(none, 1), -EINVAL);
    EXPECT_EQ(ops->start_recording(none), -EINVAL);
    ops->stop_recording(none);
    EXPECT_EQ(ops->recording_enabled(none), -EINVAL);
    ops->release_recording_frame(none, nullptr);
    EXPECT_EQ(ops->auto_focus(none), -EINVAL);
    EXPECT_EQ(ops->cancel_auto_focus(none), -EINVAL);
    EXPECT_EQ(ops->take_picture(none), -EINVAL);
    EXPECT_EQ(ops->cancel_picture(none), -EINVAL);
    EXPECT_EQ(ops->set_parameters(none, "preview-size=640x480"), -EINVAL);
    EXPECT_EQ(ops->get_parameters(none), nullptr);
    // A heap copy is passed, the kind of string put_parameters is handed in use.
    ops->put_parameters(none, strdup("picture-size=640x480"));
    EXPECT_EQ(ops->send_command(none, 5, 1, 2), -EINVAL);
    ops->release(none);
    EXPECT_EQ(ops->dump(none, 1), -EINVAL);

    EXPECT_TRUE(libcamera_sim::calls().empty());
    // Every operation still logs its name. The enable and disable lines show only the type, since
    // 0x800 has no name.
    EXPECT_EQ(log(), (std::vector<LogLine>{
                         line(debug, "camera_set_preview_window"),
                         line(debug, "camera_set_callbacks"),
                         line(debug, "camera_enable_msg_type: type 2048"),
                         line(debug, "camera_disable_msg_type: type 2048"),
                         line(debug, "camera_msg_type_enabled"),
                         line(debug, "camera_start_preview"),
                         line(debug, "camera_stop_preview"),
                         line(debug, "camera_preview_enabled"),
                         line(debug, "camera_store_meta_data_in_buffers"),
                         line(debug, "camera_start_recording"),
                         line(debug, "camera_stop_recording"),
                         line(debug, "camera_recording_enabled"),
                         line(debug, "camera_release_recording_frame"),
                         line(debug, "camera_auto_focus"),
                         line(debug, "camera_cancel_auto_focus"),
                         line(debug, "camera_take_picture"),
                         line(debug, "camera_cancel_picture"),
                         line(debug, "camera_set_parameters"),
                         line(debug, "camera_get_parameters"),
                         line(debug, "camera_send_command: cmd 5"),
                         line(debug, "camera_release"),
                     }));
}

}  // namespace
}  // namespace camera_test
