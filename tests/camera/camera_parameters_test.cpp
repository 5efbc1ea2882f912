/*
 * Tests the device's parameter operations on camera 0 opened by the fixture with chosen legacy
 * parameters. get_parameters returns a new string from the library's parameters, with the board's
 * picture, preview and video size lists put in place of the library's, and put_parameters frees
 * it; set_parameters passes its text and status through unchanged. The helper reads as the camera
 * service does, copying the string and handing it back through put_parameters.
 */
#include "camera_module_fixture.h"

#include <support/module_allocations.h>

#include <camera/CameraParameters.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace camera_test {
namespace {

using libcamera_sim::Call;
using libcamera_sim::Op;
using support::LogLine;

// The three size lists the device reports whatever lists the library holds; with no other legacy
// parameters the whole string is exactly this text.
const char board_lists[] =
    "picture-size-values=3264x2448,2592x1936,2048x1536,1280x960,640x480;"
    "preview-size-values=800x480,640x480;"
    "video-size-values=1280x720,800x480,720x480,640x480,352x288,320x240,176x144";

class CameraParametersTest : public CameraModuleTest {
protected:
    // The string the device gives, handed back as the camera service does.
    std::string get_parameters()
    {
        char* text = mDevice->ops->get_parameters(mDevice);
        // A null result becomes "(null)", so a comparison fails readably rather than building a
        // std::string from a null pointer.
        if (!text)
            return "(null)";
        std::string copy = text;
        mDevice->ops->put_parameters(mDevice, text);
        return copy;
    }
};

TEST_F(CameraParametersTest, TheBoardsSizeListsReplaceTheLibrarysAndNeverReachIt)
{
    open_device("picture-size=2048x1536;picture-size-values=2048x1536,640x480;"
              "preview-size=640x480;preview-size-values=640x480");
    // Reading twice shows the replacement is made on each read, and the library records only two
    // getParameters calls, no setParameters, so the board lists never reach it.
    for (int read = 0; read < 2; ++read) {
        // The picture and preview lists are replaced where they stood; the video list, absent from
        // the library, is added at the end.
        EXPECT_EQ(get_parameters(), std::string("picture-size=2048x1536;") +
                                        "picture-size-values=3264x2448,2592x1936,2048x1536,1280x960,640x480;"
                                        "preview-size=640x480;preview-size-values=800x480,640x480;"
                                        "video-size-values=1280x720,800x480,720x480,640x480,352x288,320x240,176x144");
    }
    EXPECT_EQ(libcamera_sim::calls(), (std::vector<Call>{{0, 1, Op::getParameters, {}, {}},
                                                         {0, 1, Op::getParameters, {}, {}}}));
    EXPECT_EQ(log(), (std::vector<LogLine>{line(debug, "camera_get_parameters"),
                                           line(debug, "camera_get_parameters")}));
}

TEST_F(CameraParametersTest, ALibraryWithoutSizeListsStillShowsAllThree)
{
    open_device("");
    EXPECT_EQ(get_parameters(), board_lists);
}

TEST_F(CameraParametersTest, SetParametersPassesOnExactlyWhatItIsGiven)
{
    open_device("preview-size=640x480");
    const char sent[] = "preview-size=320x240;preview-size-values=320x240,176x144;video-size-values=176x144";
    // Both 0 and -38 come back unchanged, and the library receives exactly the string sent.
    for (int32_t status : {0, -38}) {
        clear_records();
        libcamera_sim::set_result(Op::setParameters, status);
        EXPECT_EQ(mDevice->ops->set_parameters(mDevice, sent), status);
        EXPECT_EQ(libcamera_sim::calls(), (std::vector<Call>{{0, 1, Op::setParameters, {}, sent}}));
        EXPECT_EQ(log(), std::vector<LogLine>{line(debug, "camera_set_parameters")});
    }
}

TEST_F(CameraParametersTest, ANullParameterStringIsRefused)
{
    open_device("preview-size=640x480");
    // A null string is refused with -EINVAL after the log line, without calling the library.
    EXPECT_EQ(mDevice->ops->set_parameters(mDevice, nullptr), -EINVAL);
    EXPECT_TRUE(libcamera_sim::calls().empty());
    EXPECT_EQ(log(), std::vector<LogLine>{line(debug, "camera_set_parameters")});
}

// The leak check of the sanitizer build proves the string freed.
TEST_F(CameraParametersTest, TheCallerOwnsTheStringAndPutFreesItWithoutADevice)
{
    open_device("preview-size=640x480");
    char* text = mDevice->ops->get_parameters(mDevice);
    ASSERT_NE(text, nullptr);
    // Writing into the string shows the caller owns it; put_parameters then frees it with a null
    // device and writes no log line.
    text[0] = 'P';
    clear_records();
    mDevice->ops->put_parameters(nullptr, text);
    EXPECT_TRUE(log().empty());
}

TEST_F(CameraParametersTest, NoDeviceGivesNullWithoutAllocating)
{
    open_device("preview-size=640x480");
    support::watch_allocations_of(mModule, 0);
    // A null device gives a null string, and the count taken before stopping the watch shows no
    // allocation was made.
    EXPECT_EQ(mDevice->ops->get_parameters(nullptr), nullptr);
    int made = support::watched_allocations();
    support::stop_watching_allocations();
    EXPECT_EQ(made, 0);
    EXPECT_EQ(log(), std::vector<LogLine>{line(debug, "camera_get_parameters")});
}

TEST_F(CameraParametersTest, AStringThatCannotBeAllocatedGivesNull)
{
    open_device("preview-size=640x480");
    // The first allocation, the returned string, fails: the result is null and an error line
    // follows the usual log line.
    support::watch_allocations_of(mModule, 1);
    char* text = mDevice->ops->get_parameters(mDevice);
    int made = support::watched_allocations();
    support::stop_watching_allocations();
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(log(), (std::vector<LogLine>{line(debug, "camera_get_parameters"),
                                           line(error, "camera_get_parameters: parameter string allocation fail")}));
}

}  // namespace
}  // namespace camera_test
