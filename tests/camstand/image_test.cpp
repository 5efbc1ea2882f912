/*
 * Tests the image helpers on NV21 frames: buffer sizes, conversion to RGB, PNG and JPEG output,
 * and a Y4M video writer. Frames come from grey_and_red_frame, are written to a temporary
 * directory and are read back with libpng and libjpeg into Decoded RGB, so expect_pixel can
 * compare pixels. The Y4M tests compare whole files byte for byte. They check that NV21's
 * interleaved V,U pairs are split into a Cb plane followed by a Cr plane. The refusals of each
 * helper are checked for their exact error text.
 */
#include <image/jpeg_encoder.h>
#include <image/nv21.h>
#include <image/png_file.h>
#include <image/y4m_writer.h>

#include <gtest/gtest.h>
#include <host/temp_dir.h>

#include <png.h>
#include <stdio.h>

#include <jpeglib.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

Decoded read_png(const std::string& path)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    Decoded decoded;
    // On a failed read the width stays 0, which makes the callers' size assertions fail.
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return decoded;
    // Set after the header is read so libpng converts whatever the file holds to 8-bit RGB;
    // PNG_IMAGE_SIZE then counts three bytes per pixel.
    png.format = PNG_FORMAT_RGB;
    decoded.rgb.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, decoded.rgb.data(), 0, nullptr)) {
        decoded.rgb.clear();
        return decoded;
    }
    decoded.width = static_cast<int>(png.width);
    decoded.height = static_cast<int>(png.height);
    return decoded;
}

// Only called on data this suite encoded, so the library's default error
// handling (ending the test process) is an acceptable failure report.
Decoded read_jpeg(const std::vector<uint8_t>& jpeg)
{
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, jpeg.data(), jpeg.size());
    jpeg_read_header(&info, TRUE);
    // Set before jpeg_start_decompress so libjpeg converts to RGB as it decodes.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    Decoded decoded;
    decoded.width = static_cast<int>(info.output_width);
    decoded.height = static_cast<int>(info.output_height);
    decoded.rgb.resize(3 * static_cast<size_t>(decoded.width) * decoded.height);
    while (info.output_scanline < info.output_height) {
        // Each scanline goes straight into its row of the packed RGB buffer, width × 3 bytes
        // apart.
        JSAMPROW row = decoded.rgb.data() + 3 * static_cast<size_t>(info.output_scanline) * decoded.width;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return decoded;
}

// Left half grey, right half saturated red (Y 76, Cb 85, Cr 255).
std::vector<uint8_t> grey_and_red_frame(int width, int height)
{
    std::vector<uint8_t> frame(image::nv21_size(width, height));
    // Bytes per chroma row: one V,U pair for every two columns, rounded up, so width 5 gives 6.
    size_t chroma_row = 2 * ((width + 1) / 2);
    // The interleaved chroma plane follows the width × height luma plane.
    uint8_t* chroma = frame.data() + static_cast<size_t>(width) * height;
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col) {
            // width / 2 rounds down, so for width 5 columns 2 to 4 are red.
            bool red = col >= width / 2;
            frame[static_cast<size_t>(row) * width + col] = red ? 76 : 128;
            // Every pixel of a 2x2 block writes the same pair: V (Cr) first, then U (Cb).
            uint8_t* vu = chroma + (row / 2) * chroma_row + 2 * (col / 2);
            vu[0] = red ? 255 : 128;
            vu[1] = red ? 85 : 128;
        }
    return frame;
}

void expect_pixel(const Decoded& image, int x, int y, int r, int g, int b, int tolerance)
{
    // Three bytes per pixel, row-major with no padding.
    const uint8_t* p = &image.rgb[3 * (static_cast<size_t>(y) * image.width + x)];
    EXPECT_NEAR(r, p[0], tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(g, p[1], tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(b, p[2], tolerance) << "at " << x << "," << y;
}

}  // namespace

TEST(Nv21, SizesRoundChromaUpAtOddEdges)
{
    // 800x480 is 384000 luma plus 192000 chroma bytes.
    EXPECT_EQ(576000u, image::nv21_size(800, 480));
    EXPECT_EQ(460800u, image::nv21_size(640, 480));
    // 3x3 is 9 luma bytes plus four 2x2 blocks of two chroma bytes, 17; a zero or negative size
    // gives 0.
    EXPECT_EQ(17u, image::nv21_size(3, 3));
    EXPECT_EQ(0u, image::nv21_size(0, 480));
    EXPECT_EQ(0u, image::nv21_size(800, -1));
}

TEST(Nv21, ConvertsToFullRangeRgb)
{
    std::vector<uint8_t> frame = grey_and_red_frame(4, 2);
    std::vector<uint8_t> rgb = image::nv21_to_rgb(frame.data(), 4, 2);
    // With width 4, columns 2 and 3 are red. The red values follow from full-range conversion: R =
    // 76 + 1.402 × 127 ≈ 254, G = 76 + 0.344 × 43 − 0.714 × 127 ≈ 0, and B = 76 − 1.772 × 43,
    // clamped to 0. Grey has no chroma offset and stays 128.
    std::vector<uint8_t> expected = {128, 128, 128, 128, 128, 128, 254, 0, 0, 254, 0, 0,
                                     128, 128, 128, 128, 128, 128, 254, 0, 0, 254, 0, 0};
    EXPECT_EQ(expected, rgb);
}

TEST(PngFile, WritesADecodableFrameOfTheRightSize)
{
    host::TempDir dir;
    std::string path = dir.file("frame.png");
    std::vector<uint8_t> frame = grey_and_red_frame(800, 480);
    std::string error;
    ASSERT_TRUE(image::write_nv21_png(path, frame.data(), frame.size(), 800, 480, &error)) << error;
    EXPECT_EQ("", error);
    Decoded png = read_png(path);
    ASSERT_EQ(800, png.width);
    ASSERT_EQ(480, png.height);
    // The whole decoded image must equal nv21_to_rgb of the frame, so the PNG holds exactly that
    // conversion, with no loss.
    EXPECT_EQ(image::nv21_to_rgb(frame.data(), 800, 480), png.rgb);
    expect_pixel(png, 10, 10, 128, 128, 128, 0);
    expect_pixel(png, 790, 470, 254, 0, 0, 0);
}

TEST(PngFile, OddSizedFramesKeepEveryPixel)
{
    host::TempDir dir;
    std::vector<uint8_t> frame = grey_and_red_frame(5, 3);
    ASSERT_TRUE(image::write_nv21_png(dir.file("odd.png"), frame.data(), frame.size(), 5, 3, nullptr));
    Decoded png = read_png(dir.file("odd.png"));
    EXPECT_EQ(5, png.width);
    EXPECT_EQ(3, png.height);
    // The last column and row take their chroma from a rounded-up block that covers only this one
    // pixel.
    expect_pixel(png, 4, 2, 254, 0, 0, 0);
}

TEST(PngFile, RefusalsSayWhy)
{
    host::TempDir dir;
    std::vector<uint8_t> frame(100);
    std::string error;
    EXPECT_FALSE(image::write_nv21_png(dir.file("a.png"), frame.data(), frame.size(), 800, 480, &error));
    // An 800x480 NV21 frame needs 576000 bytes.
    EXPECT_EQ("frame of 100 bytes is too small for 800x480 NV21 (576000 bytes)", error);
    // A null frame counts as 0 bytes, whatever size is passed.
    EXPECT_FALSE(image::write_nv21_png(dir.file("a.png"), nullptr, 576000, 800, 480, &error));
    EXPECT_EQ("frame of 0 bytes is too small for 800x480 NV21 (576000 bytes)", error);
    EXPECT_FALSE(image::write_nv21_png(dir.file("a.png"), frame.data(), frame.size(), 0, 4, &error));
    EXPECT_EQ("bad frame size 0x4", error);
    std::string missing = dir.path() + "/no/such/dir/a.png";
    EXPECT_FALSE(image::write_nv21_png(missing, frame.data(), frame.size(), 8, 8, &error));
    // The message ends with the system's error text from the failed create.
    EXPECT_EQ("cannot create " + missing + ": No such file or directory", error);
}

TEST(JpegEncoder, EncodesAnNv21FrameThatDecodesBack)
{
    std::vector<uint8_t> frame = grey_and_red_frame(640, 480);
    std::vector<uint8_t> jpeg;
    std::string error;
    ASSERT_TRUE(image::encode_nv21_jpeg(frame.data(), frame.size(), 640, 480, 90, &jpeg, &error)) << error;
    ASSERT_GT(jpeg.size(), 4u);
    // A JPEG starts with the SOI marker FF D8 and ends with the EOI marker FF D9.
    EXPECT_EQ(0xFF, jpeg[0]);
    EXPECT_EQ(0xD8, jpeg[1]);
    EXPECT_EQ(0xFF, jpeg[jpeg.size() - 2]);
    EXPECT_EQ(0xD9, jpeg[jpeg.size() - 1]);
    Decoded decoded = read_jpeg(jpeg);
    ASSERT_EQ(640, decoded.width);
    ASSERT_EQ(480, decoded.height);
    // Both pixels lie well away from column 320, where grey meets red. The saturated red gets a
    // wider tolerance than the flat grey.
    expect_pixel(decoded, 100, 100, 128, 128, 128, 3);
    expect_pixel(decoded, 600, 400, 254, 0, 0, 6);
}

TEST(JpegEncoder, EncodesRgbThatDecodesBack)
{
    std::vector<uint8_t> rgb(3 * 64 * 32);
    for (size_t i = 0; i < rgb.size(); i += 3) {
        rgb[i] = 20;
        rgb[i + 1] = 200;
        rgb[i + 2] = 90;
    }
    std::vector<uint8_t> jpeg;
    ASSERT_TRUE(image::encode_rgb_jpeg(rgb.data(), rgb.size(), 64, 32, 95, &jpeg, nullptr));
    Decoded decoded = read_jpeg(jpeg);
    EXPECT_EQ(64, decoded.width);
    EXPECT_EQ(32, decoded.height);
    // Checked in the middle of a flat image, within 4 of the source colour.
    expect_pixel(decoded, 30, 15, 20, 200, 90, 4);
}

TEST(JpegEncoder, RefusalsSayWhyAndLeaveNoOutput)
{
    std::vector<uint8_t> rgb(3 * 16 * 16);
    std::vector<uint8_t> jpeg = {1, 2, 3};
    std::string error;
    EXPECT_FALSE(image::encode_rgb_jpeg(rgb.data(), rgb.size(), 16, 17, 90, &jpeg, &error));
    // A 16x16 RGB image is 768 bytes, but 16x17 needs 816.
    EXPECT_EQ("image of 768 bytes is too small for 16x17 (816 bytes)", error);
    // A refused call empties the output vector rather than leaving the old {1, 2, 3}.
    EXPECT_TRUE(jpeg.empty());
    EXPECT_FALSE(image::encode_rgb_jpeg(rgb.data(), rgb.size(), 16, 16, 0, &jpeg, &error));
    EXPECT_EQ("bad JPEG quality 0 (1 to 100)", error);
    EXPECT_FALSE(image::encode_rgb_jpeg(rgb.data(), rgb.size(), -16, 16, 90, &jpeg, &error));
    EXPECT_EQ("bad image size -16x16", error);
    EXPECT_FALSE(image::encode_rgb_jpeg(rgb.data(), rgb.size(), 16, 16, 90, nullptr, &error));
    EXPECT_EQ("nowhere to put the JPEG", error);
    EXPECT_FALSE(image::encode_nv21_jpeg(nullptr, 384, 16, 16, 90, &jpeg, &error));
    // A null image counts as 0 bytes; 16x16 NV21 needs 256 + 128 = 384.
    EXPECT_EQ("image of 0 bytes is too small for 16x16 (384 bytes)", error);
    // Even with SIZE_MAX bytes offered, width 70000 is refused, and the message names the size,
    // not a byte count.
    EXPECT_FALSE(image::encode_rgb_jpeg(rgb.data(), SIZE_MAX, 70000, 1, 90, &jpeg, &error));
    EXPECT_EQ("bad image size 70000x1", error);
}

TEST(Y4mWriter, WritesTheHeaderThenEachFrameAsYThenCbThenCrPlanes)
{
    host::TempDir dir;
    std::string path = dir.file("clip.y4m");
    // 4x2: eight Y bytes, then two V,U pairs.
    const std::vector<uint8_t> first = {1, 2, 3, 4, 5, 6, 7, 8, 90, 70, 91, 71};
    const std::vector<uint8_t> second = {11, 12, 13, 14, 15, 16, 17, 18, 190, 170, 191, 171};
    image::Y4mWriter writer;
    std::string error;
    // 30000:1001 is about 29.97 frames per second and appears in the header as F30000:1001.
    ASSERT_TRUE(writer.open(path, 4, 2, 30000, 1001, &error)) << error;
    ASSERT_TRUE(writer.write_nv21(first.data(), first.size(), &error)) << error;
    ASSERT_TRUE(writer.write_nv21(second.data(), second.size(), &error)) << error;
    EXPECT_EQ(2, writer.frames());
    ASSERT_TRUE(writer.close(&error)) << error;
    EXPECT_EQ("", error);

    // Each frame holds the Y bytes, then the Cb plane from the U bytes (70, 71 = 0x46, 0x47), then
    // Cr from the V bytes (90, 91 = 0x5a, 0x5b). The second frame does the same with 170, 171 and
    // 190, 191.
    const std::string expected = std::string("YUV4MPEG2 W4 H2 F30000:1001 Ip A1:1 C420jpeg\n") +
                                 "FRAME\n\x01\x02\x03\x04\x05\x06\x07\x08" + "\x46\x47" + "\x5a\x5b" +
                                 "FRAME\n\x0b\x0c\x0d\x0e\x0f\x10\x11\x12" + "\xaa\xab" + "\xbe\xbf";
    EXPECT_EQ(expected, host::read_file(path));
}

TEST(Y4mWriter, OddSizedFramesKeepTheirRoundedUpChromaPlanes)
{
    host::TempDir dir;
    std::string path = dir.file("odd.y4m");
    // 3x3: nine Y bytes, then a V,U pair for each of four 2x2 blocks.
    std::vector<uint8_t> frame = {1, 2, 3, 4, 5, 6, 7, 8, 9, 40, 30, 41, 31, 42, 32, 43, 33};
    ASSERT_EQ(image::nv21_size(3, 3), frame.size());
    image::Y4mWriter writer;
    ASSERT_TRUE(writer.open(path, 3, 3, 25, 1, nullptr));
    ASSERT_TRUE(writer.write_nv21(frame.data(), frame.size(), nullptr));
    ASSERT_TRUE(writer.close(nullptr));
    // Four chroma blocks: the U plane 30 to 33 (0x1e to 0x21), then the V plane 40 to 43 (0x28 to
    // 0x2b).
    EXPECT_EQ(std::string("YUV4MPEG2 W3 H3 F25:1 Ip A1:1 C420jpeg\nFRAME\n") +
                  "\x01\x02\x03\x04\x05\x06\x07\x08\x09" + "\x1e\x1f\x20\x21" + "\x28\x29\x2a\x2b",
              host::read_file(path));
}

TEST(Y4mWriter, RefusalsSayWhy)
{
    host::TempDir dir;
    image::Y4mWriter writer;
    std::string error;
    std::vector<uint8_t> frame(90);
    // Before open, writing and closing both fail with the same text.
    EXPECT_FALSE(writer.write_nv21(frame.data(), frame.size(), &error));
    EXPECT_EQ("no video file open", error);
    EXPECT_FALSE(writer.close(&error));
    EXPECT_EQ("no video file open", error);
    EXPECT_FALSE(writer.open(dir.file("a.y4m"), 0, 4, 30, 1, &error));
    EXPECT_EQ("bad frame size 0x4", error);
    EXPECT_FALSE(writer.open(dir.file("a.y4m"), 8, 8, 30, 0, &error));
    // A zero denominator is refused.
    EXPECT_EQ("bad frame rate 30:0", error);
    std::string missing = dir.path() + "/no/such/dir/a.y4m";
    EXPECT_FALSE(writer.open(missing, 8, 8, 30, 1, &error));
    EXPECT_EQ("cannot create " + missing + ": No such file or directory", error);

    ASSERT_TRUE(writer.open(dir.file("a.y4m"), 8, 8, 30, 1, &error)) << error;
    // A second open while a file is open is refused and names the open file.
    EXPECT_FALSE(writer.open(dir.file("b.y4m"), 8, 8, 30, 1, &error));
    EXPECT_EQ("already writing " + dir.file("a.y4m"), error);
    EXPECT_FALSE(writer.write_nv21(frame.data(), frame.size(), &error));
    // 8x8 NV21 is 64 + 32 = 96 bytes. Too few bytes are refused, and so are 120, since each write
    // must be exactly one frame.
    EXPECT_EQ("frame of 90 bytes is too small for 8x8 NV21 (96 bytes)", error);
    std::vector<uint8_t> larger(120);
    EXPECT_FALSE(writer.write_nv21(larger.data(), larger.size(), &error));
    EXPECT_EQ("frame of 120 bytes is not one 8x8 NV21 frame", error);
    // Refused writes are not counted.
    EXPECT_EQ(0, writer.frames());
    EXPECT_TRUE(writer.close(&error)) << error;
    // A file closed with no frames holds just the header line.
    EXPECT_EQ("YUV4MPEG2 W8 H8 F30:1 Ip A1:1 C420jpeg\n", host::read_file(dir.file("a.y4m")));
}
