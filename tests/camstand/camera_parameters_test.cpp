/*
 * Checks the CameraParameters key=value store. Settings built through the typed setters and
 * settings parsed from text must flatten to the same semicolon-separated string. Other tests pin
 * the platform's key and format names, replacement and removal, and how unflatten and the getters
 * treat malformed text, null arguments and unreadable numbers. flat() turns the String8 from
 * flatten into a std::string so whole results compare with EXPECT_EQ.
 */
#include <camera/CameraParameters.h>

#include <gtest/gtest.h>

#include <string>

using android::CameraParameters;
using android::String8;

namespace {

// The reference text that both directions must reproduce exactly, in the key order flatten emits.
const char kFlat[] =
    "picture-format=jpeg;picture-size=2048x1536;preview-format=yuv420sp;"
    "preview-frame-rate=15;preview-size=800x480;preview-size-values=800x480,640x480";

std::string flat(const CameraParameters& params)
{
    return params.flatten().string();
}

}  // namespace

TEST(CameraParameters, BuiltThenParsedFlattensIdentically)
{
    CameraParameters built;
    built.setPictureFormat(CameraParameters::PIXEL_FORMAT_JPEG);
    built.setPictureSize(2048, 1536);
    built.setPreviewFormat(CameraParameters::PIXEL_FORMAT_YUV420SP);
    built.setPreviewFrameRate(15);
    built.setPreviewSize(800, 480);
    built.set(CameraParameters::KEY_SUPPORTED_PREVIEW_SIZES, "800x480,640x480");
    EXPECT_EQ(kFlat, flat(built));

    // Parsing the flattened text back must lose nothing, including the size list with its comma.
    CameraParameters parsed(built.flatten());
    EXPECT_EQ(kFlat, flat(parsed));
    EXPECT_STREQ("800x480,640x480", parsed.get(CameraParameters::KEY_SUPPORTED_PREVIEW_SIZES));
}

TEST(CameraParameters, ParsedThenBuiltFlattensIdentically)
{
    CameraParameters parsed;
    parsed.unflatten(String8(kFlat));
    int w = 0, h = 0;
    parsed.getPreviewSize(&w, &h);
    EXPECT_EQ(800, w);
    EXPECT_EQ(480, h);
    parsed.getPictureSize(&w, &h);
    EXPECT_EQ(2048, w);
    EXPECT_EQ(1536, h);
    EXPECT_STREQ("yuv420sp", parsed.getPreviewFormat());
    EXPECT_STREQ("jpeg", parsed.getPictureFormat());
    EXPECT_EQ(15, parsed.getPreviewFrameRate());

    CameraParameters rebuilt;
    // Copying each raw value key by key, with no typed getter in between, must rebuild the same
    // text.
    for (const char* key : {CameraParameters::KEY_PICTURE_FORMAT, CameraParameters::KEY_PICTURE_SIZE,
                            CameraParameters::KEY_PREVIEW_FORMAT, CameraParameters::KEY_PREVIEW_FRAME_RATE,
                            CameraParameters::KEY_PREVIEW_SIZE,
                            CameraParameters::KEY_SUPPORTED_PREVIEW_SIZES})
        rebuilt.set(key, parsed.get(key));
    EXPECT_EQ(kFlat, flat(rebuilt));
}

TEST(CameraParameters, KeysAndFormatsHaveThePlatformNames)
{
    EXPECT_STREQ("preview-size", CameraParameters::KEY_PREVIEW_SIZE);
    EXPECT_STREQ("preview-size-values", CameraParameters::KEY_SUPPORTED_PREVIEW_SIZES);
    EXPECT_STREQ("preview-format", CameraParameters::KEY_PREVIEW_FORMAT);
    EXPECT_STREQ("preview-format-values", CameraParameters::KEY_SUPPORTED_PREVIEW_FORMATS);
    EXPECT_STREQ("preview-frame-rate", CameraParameters::KEY_PREVIEW_FRAME_RATE);
    EXPECT_STREQ("picture-size", CameraParameters::KEY_PICTURE_SIZE);
    EXPECT_STREQ("picture-size-values", CameraParameters::KEY_SUPPORTED_PICTURE_SIZES);
    EXPECT_STREQ("picture-format", CameraParameters::KEY_PICTURE_FORMAT);
    EXPECT_STREQ("video-size-values", CameraParameters::KEY_SUPPORTED_VIDEO_SIZES);
    EXPECT_STREQ("yuv420sp", CameraParameters::PIXEL_FORMAT_YUV420SP);
    EXPECT_STREQ("yuv422sp", CameraParameters::PIXEL_FORMAT_YUV422SP);
    EXPECT_STREQ("rgb565", CameraParameters::PIXEL_FORMAT_RGB565);
    EXPECT_STREQ("jpeg", CameraParameters::PIXEL_FORMAT_JPEG);
}

TEST(CameraParameters, SetReplacesAndRemoveDeletes)
{
    CameraParameters params;
    params.set("zoom", 3);
    // A second set of the same key replaces the first, whether it is given as an int or a string.
    params.set("zoom", "4");
    EXPECT_EQ(4, params.getInt("zoom"));
    params.set("empty", "");
    // Keys come out sorted, not in setting order: empty, which was set last, comes first. An empty
    // value is kept as "empty=".
    EXPECT_EQ("empty=;zoom=4", flat(params));
    params.remove("zoom");
    params.remove("never-set");
    EXPECT_EQ(nullptr, params.get("zoom"));
    // getInt answers -1 for a missing key.
    EXPECT_EQ(-1, params.getInt("zoom"));
    EXPECT_EQ("empty=", flat(params));
}

TEST(CameraParameters, UnflattenReplacesEverySetting)
{
    CameraParameters params;
    params.set("old", "1");
    // unflatten drops every earlier setting, not just the ones the new text names, and empty text
    // leaves nothing.
    params.unflatten(String8("new=2"));
    EXPECT_EQ("new=2", flat(params));
    params.unflatten(String8(""));
    EXPECT_EQ("", flat(params));
}

TEST(CameraParameters, BadTextIsPassedOverWithoutHarm)
{
    CameraParameters params;
    // Only a=1 and c= survive. An entry with no '=', an empty entry, an empty key or a second '='
    // in the value is dropped, while an empty value is allowed.
    params.unflatten(String8("noequals;a=1;;=nokey;b=2=3;c=;"));
    EXPECT_EQ("a=1;c=", flat(params));

    // None of these calls changes anything: a null key or value, a ';' or '=' that would break the
    // flattened form, or an empty key.
    params.set(nullptr, "x");
    params.set("x", nullptr);
    params.set("semi;colon", "x");
    params.set("x", "a=b");
    params.set("", "x");
    EXPECT_EQ("a=1;c=", flat(params));
    EXPECT_EQ(nullptr, params.get(nullptr));
    EXPECT_EQ(-1, params.getInt(nullptr));
    params.remove(nullptr);

    // A String8 made from null parses as empty text.
    CameraParameters from_null(String8(static_cast<const char*>(nullptr)));
    EXPECT_EQ("", flat(from_null));
}

TEST(CameraParameters, UnreadableNumbersAndSizesGiveMinusOne)
{
    CameraParameters params;
    params.set(CameraParameters::KEY_PREVIEW_FRAME_RATE, "15fps");
    // Trailing text makes the whole value unreadable rather than giving 15.
    EXPECT_EQ(-1, params.getPreviewFrameRate());
    params.set("big", "99999999999");
    // A value beyond int range reads as -1, not as a wrapped number. A real -7 reads back, so -1
    // from getInt can also be a stored value.
    EXPECT_EQ(-1, params.getInt("big"));
    params.set("negative", -7);
    EXPECT_EQ(-7, params.getInt("negative"));

    // A size needs two positive decimal numbers joined by one 'x'. Any failure sets both outputs
    // to -1, even where one half was readable.
    for (const char* bad : {"800", "800x", "x480", "0x480", "800x-1", "800x480x2", "axb", ""}) {
        params.set(CameraParameters::KEY_PREVIEW_SIZE, bad);
        int w = 0, h = 0;
        params.getPreviewSize(&w, &h);
        EXPECT_EQ(-1, w) << bad;
        EXPECT_EQ(-1, h) << bad;
    }
    params.remove(CameraParameters::KEY_PICTURE_SIZE);
    int w = 0, h = 0;
    params.getPictureSize(&w, &h);
    EXPECT_EQ(-1, w);
    EXPECT_EQ(-1, h);
    // Null outputs must be tolerated without a crash.
    params.getPreviewSize(nullptr, nullptr);
}
