/*
 * Drives the notification and attention setters and checks what reaches the trackball's colour,
 * period and brightness files. A flashing notification writes a toned-down colour, then a period
 * in whole seconds when that is non-zero, then its level 7 when the level changed. A steady
 * notification only darkens the trackball. An attention request in hardware-flash mode with a
 * non-zero level holds the trackball with its own colour and level, and when released it hands the
 * trackball back to the notification. A failed colour write is logged and does not stop the level,
 * and a refused level still counts as the last level.
 */
#include "lights_fixture.h"

#include <climits>

namespace lights_test {
namespace {

using sim::light_request;
using sim::LightDevice;

// The defaults make a 500 + 2500 = 3000 ms cycle, which the trackball shows as period 3.
light_state_t flashing(unsigned int colour, int on_ms = 500, int off_ms = 2500)
{
    return light_request(colour, LIGHT_FLASH_TIMED, on_ms, off_ms);
}

// The level travels in the request's on-time field.
light_state_t attention(unsigned int colour, int mode, int level)
{
    return light_request(colour, mode, level, 9000);
}

TEST_F(LightsTest, NotificationColoursAreTonedDownForTheTrackball)
{
    LightDevice notifications = open("notifications");
    for (unsigned int colour : {0xFF000000u, 0xFF0000FFu, 0xFF00FF00u, 0xFF800080u, 0xFFADD8E6u,
                                0xFFFF0000u, 0xFFFFA500u, 0xFFFFC0CBu, 0xFFFFFF00u, 0xFFFFFFFFu,
                                0xFF123456u, 0x00ADD8E6u})
        EXPECT_EQ(set(notifications, flashing(colour)), 0);
    // Known colours get fixed toned-down values; 0xFF123456, which is not among them, comes out as
    // its own components 18 52 86, and 0x00ADD8E6 matches 0xFFADD8E6, so alpha is ignored.
    EXPECT_EQ(writes(LED_TRACKBALL, color),
              Lines({"0 0 0", "0 0 141", "0 141 0", "70 0 70", "35 55 98", "141 0 0", "141 99 0",
                     "141 52 58", "100 141 0", "50 127 48", "18 52 86", "35 55 98"}));
    EXPECT_EQ(writes(LED_TRACKBALL, period), Lines(12, "3"));
    // The level is written only when it changes, so twelve flashing requests write 7 just once.
    EXPECT_EQ(writes(LED_TRACKBALL, brightness), Lines({"7"}));
}

TEST_F(LightsTest, FlashingNotificationWritesColourPeriodThenLevel)
{
    LedFifo fifo(dir.file("trackball"));
    tree->point(LED_TRACKBALL, color, fifo.path());
    tree->point(LED_TRACKBALL, period, fifo.path());
    tree->point(LED_TRACKBALL, brightness, fifo.path());
    LightDevice notifications = open("notifications");
    set(notifications, flashing(0xFFFFA500));
    EXPECT_EQ(fifo.drain(), "141 99 0\n3\n7\n");
    set(notifications, flashing(0xFFFFA500));
    // The repeat writes colour and period again but not the unchanged level.
    EXPECT_EQ(fifo.drain(), "141 99 0\n3\n");
}

TEST_F(LightsTest, CycleShorterThanASecondKeepsTheOldPeriod)
{
    LightDevice notifications = open("notifications");
    set(notifications, flashing(0xFF0000FF, 300, 600));
    set(notifications, flashing(0xFF0000FF, 1500, 1500));
    set(notifications, flashing(0xFF0000FF, 300, 600));
    // 300 + 600 ms truncates to 0 seconds, which is not written, so only the 3000 ms request
    // writes a period.
    EXPECT_EQ(writes(LED_TRACKBALL, period), Lines({"3"}));
    EXPECT_EQ(writes(LED_TRACKBALL, color), Lines(3, "0 0 141"));
}

// Whole seconds, truncated toward zero.
TEST_F(LightsTest, PeriodIsTheWholeCycleEvenWhenItIsNegativeOrHuge)
{
    LightDevice notifications = open("notifications");
    set(notifications, flashing(0xFF0000FF, -2000, 0));
    set(notifications, flashing(0xFF0000FF, -1999, 0));
    set(notifications, flashing(0xFF0000FF, 1000, 999));
    set(notifications, flashing(0xFF0000FF, INT_MAX, INT_MAX));
    set(notifications, flashing(0xFF0000FF, INT_MIN, INT_MIN));
    // -1999 truncates to -1 and 1999 to 1; 2 * INT_MAX is 4294967294 ms, so the expected 4294967
    // needs the cycle summed without int overflow.
    EXPECT_EQ(writes(LED_TRACKBALL, period), Lines({"-2", "-1", "1", "4294967", "-4294967"}));
}

TEST_F(LightsTest, ExtremeLevelsAreWrittenInFull)
{
    LightDevice attention_light = open("attention");
    set(attention_light, attention(0xFF0000FF, LIGHT_FLASH_HARDWARE, INT_MIN));
    set(attention_light, attention(0xFF0000FF, LIGHT_FLASH_HARDWARE, INT_MAX));
    // The level is printed as a full decimal int, sign included.
    EXPECT_EQ(writes(LED_TRACKBALL, brightness), Lines({"-2147483648", "2147483647"}));
}

TEST_F(LightsTest, SteadyNotificationDarkensTheTrackball)
{
    LightDevice notifications = open("notifications");
    set(notifications, light_request(0xFF00FF00));
    // A steady request on the trackball, before any flash, writes nothing, not even the level.
    EXPECT_EQ(tree->contents(LED_TRACKBALL, brightness), "");
    set(notifications, flashing(0xFF00FF00));
    set(notifications, light_request(0xFF00FF00));
    set(notifications, light_request(0xFF0000FF));
    // The steady green after the flash writes level 0; the steady blue then writes nothing, since
    // a steady request writes no colour or period and the level has not changed.
    EXPECT_EQ(writes(LED_TRACKBALL, brightness), Lines({"7", "0"}));
    EXPECT_EQ(writes(LED_TRACKBALL, color), Lines({"0 141 0"}));
    EXPECT_EQ(writes(LED_TRACKBALL, period), Lines({"3"}));
}

TEST_F(LightsTest, AttentionTakesTheTrackballAndGivesItBack)
{
    LightDevice notifications = open("notifications");
    LightDevice attention_light = open("attention");
    set(notifications, flashing(0xFFFFFFFF));
    EXPECT_EQ(set(attention_light, attention(0xFF0000FF, LIGHT_FLASH_HARDWARE, 3)), 0);
    EXPECT_EQ(set(attention_light, attention(0xFF0000FF, LIGHT_FLASH_TIMED, 3)), 0);
    EXPECT_EQ(set(attention_light, attention(0xFFFFFFFF, LIGHT_FLASH_HARDWARE, 5)), 0);
    EXPECT_EQ(set(attention_light, attention(0xFFFFFFFF, LIGHT_FLASH_HARDWARE, 0)), 0);
    // Traced: white notification; blue attention at level 3 takes over; a timed attention releases
    // it, restoring the notification's colour, period and 7; white attention at 5 takes over;
    // level 0 releases it again.
    EXPECT_EQ(writes(LED_TRACKBALL, color),
              Lines({"50 127 48", "0 0 235", "50 127 48", "101 255 96", "50 127 48"}));
    EXPECT_EQ(writes(LED_TRACKBALL, brightness), Lines({"7", "3", "7", "5", "7"}));
    // The attention record never has a period: only the notification writes one.
    EXPECT_EQ(writes(LED_TRACKBALL, period), Lines(3, "3"));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(LightsTest, AttentionWithoutANotificationLeavesTheTrackballDark)
{
    LightDevice attention_light = open("attention");
    set(attention_light, attention(0xFF0000FF, LIGHT_FLASH_TIMED, 3));
    set(attention_light, attention(0xFF000000, LIGHT_FLASH_HARDWARE, 2));
    set(attention_light, attention(0xFF0000FF, LIGHT_FLASH_NONE, 0));
    EXPECT_EQ(writes(LED_TRACKBALL, color), Lines({"0 0 0"}));
    // The hardware request writes level 2 and the final request without hardware flashing drops it
    // to 0; the period file stays empty because no notification wrote one.
    EXPECT_EQ(writes(LED_TRACKBALL, brightness), Lines({"2", "0"}));
    EXPECT_EQ(tree->contents(LED_TRACKBALL, period), "");
}

TEST_F(LightsTest, UnknownAttentionColourIsLoggedAndShownWhite)
{
    LightDevice attention_light = open("attention");
    EXPECT_EQ(set(attention_light, attention(0xFF00FF00, LIGHT_FLASH_HARDWARE, 3)), 0);
    EXPECT_EQ(set(attention_light, attention(0x12345678, LIGHT_FLASH_HARDWARE, -1)), 0);
    std::vector<support::LogLine> expected = {
        {ANDROID_LOG_ERROR, "lights", "set_light_attention colorRGB=FF00FF00, unknown color\n"},
        {ANDROID_LOG_ERROR, "lights", "set_light_attention colorRGB=12345678, unknown color\n"},
    };
    EXPECT_EQ(log.lines(), expected);
    // Green is not an attention colour, though it is a notification one; both unknown requests
    // show as white's 101 255 96, and the level -1 is written as given.
    EXPECT_EQ(writes(LED_TRACKBALL, color), Lines(2, "101 255 96"));
    EXPECT_EQ(writes(LED_TRACKBALL, brightness), Lines({"3", "-1"}));
}

TEST_F(LightsTest, NotificationUnderAttentionRewritesOnlyTheAttentionColour)
{
    LightDevice notifications = open("notifications");
    LightDevice attention_light = open("attention");
    set(attention_light, attention(0xFF0000FF, LIGHT_FLASH_HARDWARE, 3));
    set(notifications, flashing(0xFF00FF00));
    // The notification's green only rewrites the attention's blue, with no period and the level
    // left at 3, while the indicator LED still lights and blinks green.
    EXPECT_EQ(writes(LED_TRACKBALL, color), Lines({"0 0 235", "0 0 235"}));
    EXPECT_EQ(writes(LED_TRACKBALL, brightness), Lines({"3"}));
    EXPECT_EQ(tree->contents(LED_TRACKBALL, period), "");
    EXPECT_EQ(writes(LED_GREEN, brightness), Lines({"255"}));
    EXPECT_EQ(writes(LED_GREEN, blink), Lines({"1"}));
}

TEST_F(LightsTest, RefusedColourIsLoggedAndTheLevelStillWritten)
{
    tree->point(LED_TRACKBALL, color, "/dev/full");
    LightDevice notifications = open("notifications");
    EXPECT_EQ(set(notifications, flashing(0xFFFF0000)), 0);
    std::vector<support::LogLine> expected = {
        {ANDROID_LOG_ERROR, "lights", "set color failed rc = -28\n"}};
    EXPECT_EQ(log.lines(), expected);
    EXPECT_EQ(writes(LED_TRACKBALL, period), Lines({"3"}));
    EXPECT_EQ(writes(LED_TRACKBALL, brightness), Lines({"7"}));
}

// A level the brightness file refused still counts as the last level: the
// same level is not written again, only the next change is.
TEST_F(LightsTest, RefusedLevelIsNotWrittenAgain)
{
    LightDevice attention_light = open("attention");
    set(attention_light, attention(0xFF0000FF, LIGHT_FLASH_HARDWARE, 3));

    // The brightness file may not grow past its "3\n" (nor the colour file past its line).
    {
        FileSizeLimit limit(2);
        // The brightness write of 5 fails with EFBIG and is not logged; the colour write fails too
        // and logs -27, yet the setter still returns 0.
        EXPECT_EQ(set(attention_light, attention(0xFF0000FF, LIGHT_FLASH_HARDWARE, 5)), 0);
    }

    set(attention_light, attention(0xFF0000FF, LIGHT_FLASH_HARDWARE, 5));
    set(attention_light, attention(0xFF0000FF, LIGHT_FLASH_HARDWARE, 4));
    // The repeated 5 is skipped because it is already the last level; 4 is written.
    EXPECT_EQ(writes(LED_TRACKBALL, brightness), Lines({"3", "4"}));
    // Three of the four colour writes landed; the one made under the limit did not.
    EXPECT_EQ(writes(LED_TRACKBALL, color), Lines(3, "0 0 235"));
    std::vector<support::LogLine> expected = {
        {ANDROID_LOG_ERROR, "lights", "set color failed rc = -27\n"}};
    EXPECT_EQ(log.lines(), expected);
}

TEST_F(LightsTest, ColourFileThatDidNotOpenIsSkippedQuietly)
{
    tree->point(LED_TRACKBALL, color, dir.file("absent"));
    LightDevice notifications = open("notifications");
    // Drops the set-up's init_prop line about the absent file, so only the setter's own logging is
    // checked.
    log.clear();
    EXPECT_EQ(set(notifications, flashing(0xFFFF0000)), 0);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(writes(LED_TRACKBALL, period), Lines({"3"}));
    EXPECT_EQ(writes(LED_TRACKBALL, brightness), Lines({"7"}));
}

}  // namespace
}  // namespace lights_test
