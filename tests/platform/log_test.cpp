/*
 * Verifies __android_log_print in three ways. LogCapture records each message's priority, tag and
 * formatted text. A message longer than 4067 bytes is cut, and the kept length is returned.
 * Standard error receives brief-format lines tagged with the process id.
 */
#include <cutils/log.h>
#include <support/log_capture.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

using support::LogCapture;
using support::LogLine;

TEST(Log, CaptureSeesTheFormattedMessageExactly)
{
    LogCapture capture;
    __android_log_print(ANDROID_LOG_ERROR, "lights", "init_prop: %s cannot be opened (%s)\n", "/x",
                        "No such file or directory");
    __android_log_print(ANDROID_LOG_DEBUG, "CameraHAL", "%s: number:%i", "camera_get_number_of_cameras", 2);
    // 6 and 3 are the numeric values of ANDROID_LOG_ERROR and ANDROID_LOG_DEBUG; the first
    // message's trailing newline is kept as part of the text.
    std::vector<LogLine> expected = {
        {6, "lights", "init_prop: /x cannot be opened (No such file or directory)\n"},
        {3, "CameraHAL", "camera_get_number_of_cameras: number:2"},
    };
    EXPECT_EQ(capture.lines(), expected);
}

// Formatted on the stack: a longer message is cut, and the length returned is
// what was kept.
TEST(Log, ALongMessageIsCutTo4067Bytes)
{
    LogCapture capture;
    const std::string text(5000, 'x');
    EXPECT_EQ(__android_log_print(ANDROID_LOG_DEBUG, "CameraHAL", "%s", text.c_str()), 4067);
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0].msg, text.substr(0, 4067));
}

TEST(Log, StandardErrorGetsLogcatBriefLines)
{
    testing::internal::CaptureStderr();
    __android_log_print(ANDROID_LOG_INFO, "CameraHAL", "camera_device open");
    __android_log_print(ANDROID_LOG_ERROR, "lights", "set color failed rc = %d\n", -28);
    std::string err = testing::internal::GetCapturedStderr();
    char expected[256];
    // %5d right-aligns the pid in five columns, as each brief line carries it.
    snprintf(expected, sizeof(expected),
             "I/CameraHAL(%5d): camera_device open\nE/lights(%5d): set color failed rc = -28\n",
             getpid(), getpid());
    EXPECT_EQ(err, expected);
}
