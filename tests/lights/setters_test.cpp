/*
 * Drives each setter except the trackball's with chosen colours and checks the lines written to
 * its LED files. Backlight, keyboard and buttons each turn a request into one brightness value,
 * and each reports a write its file refuses. Battery and notification requests share the amber,
 * green and blue indicator. A lit notification wins over the battery, and each lit LED blinks when
 * the request flashes.
 */
#include "lights_fixture.h"

namespace lights_test {
namespace {

using sim::light_request;
using sim::LightDevice;

TEST_F(LightsTest, BacklightShowsTheColoursLuminance)
{
    LightDevice backlight = open("backlight");
    for (unsigned int colour :
         {0xFFFFFFFFu, 0xFF000000u, 0xFF808080u, 0xFFFF0000u, 0x00FFFFFFu, 0xFF00FF00u, 0xFF0000FFu})
        EXPECT_EQ(set(backlight, light_request(colour)), 0);
    // The expected values fit (77 R + 150 G + 29 B) / 256 with alpha ignored: pure red gives 77 *
    // 255 / 256 = 76, pure green 149, pure blue 28, grey 0x80 gives 128, and 0x00FFFFFF still
    // gives 255.
    EXPECT_EQ(tree->contents(LED_SCREEN, brightness), "255\n0\n128\n76\n255\n149\n28\n");
}

TEST_F(LightsTest, KeyboardIsEitherOnOrOff)
{
    LightDevice keyboard = open("keyboard");
    for (unsigned int colour : {0xFF000001u, 0xFF000000u, 0x01000000u, 0x00800000u})
        EXPECT_EQ(set(keyboard, light_request(colour)), 0);
    // Any non-zero red, green or blue lights the keyboard fully: the alpha byte alone (0x01000000)
    // leaves it off, and 0x00800000 turns it on.
    EXPECT_EQ(writes(LED_KEYBOARD, brightness), Lines({"255", "0", "0", "255"}));
}

TEST_F(LightsTest, ButtonsFollowTheBlueComponent)
{
    LightDevice buttons = open("buttons");
    for (unsigned int colour : {0xFF123456u, 0xFFFFFF00u, 0x000000FFu})
        EXPECT_EQ(set(buttons, light_request(colour)), 0);
    // Only the low byte counts: 0x56 is 86, yellow has none, and alpha 0 does not dim 0xFF.
    EXPECT_EQ(writes(LED_BUTTONS, brightness), Lines({"86", "0", "255"}));
}

TEST_F(LightsTest, BacklightsReportAWriteTheFileRefuses)
{
    // /dev/full refuses every write with ENOSPC, which these setters return negated.
    tree->point(LED_SCREEN, brightness, "/dev/full");
    tree->point(LED_KEYBOARD, brightness, "/dev/full");
    tree->point(LED_BUTTONS, brightness, "/dev/full");
    tree->point(LED_AMBER, brightness, "/dev/full");
    LightDevice backlight = open("backlight");
    LightDevice keyboard = open("keyboard");
    LightDevice buttons = open("buttons");
    LightDevice battery = open("battery");
    EXPECT_EQ(set(backlight, light_request(0xFFFFFFFF)), -ENOSPC);
    EXPECT_EQ(set(keyboard, light_request(0xFFFFFFFF)), -ENOSPC);
    EXPECT_EQ(set(buttons, light_request(0xFFFFFFFF)), -ENOSPC);
    // The indicator has nobody to tell: the battery request still succeeds
    // and the other LEDs still get their values.
    EXPECT_EQ(set(battery, light_request(0xFFFFFFFF)), 0);
    EXPECT_EQ(writes(LED_GREEN, brightness), Lines({"255"}));
    EXPECT_EQ(writes(LED_BLUE, blink), Lines({"0"}));
}

TEST_F(LightsTest, BatteryAloneDrivesTheIndicator)
{
    LightDevice battery = open("battery");
    EXPECT_EQ(set(battery, light_request(0xFFFF0000)), 0);
    EXPECT_EQ(set(battery, light_request(0xFFFF0000, LIGHT_FLASH_TIMED, 1000, 1000)), 0);
    EXPECT_EQ(writes(LED_AMBER, brightness), Lines({"255", "255"}));
    EXPECT_EQ(writes(LED_GREEN, brightness), Lines({"0", "0"}));
    EXPECT_EQ(writes(LED_BLUE, brightness), Lines({"0", "0"}));
    // Only the timed request sets amber's blink; the battery never writes the red LED or the
    // trackball.
    EXPECT_EQ(writes(LED_AMBER, blink), Lines({"0", "1"}));
    EXPECT_EQ(writes(LED_GREEN, blink), Lines({"0", "0"}));
    EXPECT_EQ(writes(LED_BLUE, blink), Lines({"0", "0"}));
    EXPECT_EQ(tree->contents(LED_RED, brightness), "");
    EXPECT_EQ(tree->contents(LED_RED, blink), "");
    EXPECT_EQ(tree->contents(LED_TRACKBALL, brightness), "");
}

TEST_F(LightsTest, LitNotificationWinsOverTheBattery)
{
    LightDevice battery = open("battery");
    LightDevice notifications = open("notifications");
    set(battery, light_request(0xFFFF0000));
    set(notifications, light_request(0xFF00FF00));
    set(notifications, light_request(0x00000000));
    set(battery, light_request(0xFF000000));
    // Red battery, green notification, dark notification falling back to the battery's red, then
    // black battery; no request flashes, so every blink write is 0.
    EXPECT_EQ(writes(LED_AMBER, brightness), Lines({"255", "0", "255", "0"}));
    EXPECT_EQ(writes(LED_GREEN, brightness), Lines({"0", "255", "0", "0"}));
    EXPECT_EQ(writes(LED_BLUE, brightness), Lines({"0", "0", "0", "0"}));
    for (int row : {LED_AMBER, LED_GREEN, LED_BLUE})
        EXPECT_EQ(writes(row, blink), Lines(4, "0"));
}

TEST_F(LightsTest, FlashingRequestBlinksEachLitIndicator)
{
    LightDevice battery = open("battery");
    LightDevice notifications = open("notifications");
    set(battery, light_request(0xFFFFFFFF, LIGHT_FLASH_TIMED, 100, 100));
    set(notifications, light_request(0xFF00FF80, LIGHT_FLASH_HARDWARE, 0, 0));
    // 0xFF00FF80 has no red, so amber blinks 0 while the lit green and blue blink; blue shows 0x80
    // = 128.
    EXPECT_EQ(writes(LED_AMBER, blink), Lines({"1", "0"}));
    EXPECT_EQ(writes(LED_GREEN, blink), Lines({"1", "1"}));
    EXPECT_EQ(writes(LED_BLUE, blink), Lines({"1", "1"}));
    EXPECT_EQ(writes(LED_BLUE, brightness), Lines({"255", "128"}));
}

TEST_F(LightsTest, IndicatorIsWrittenBrightnessFirstThenBlink)
{
    LedFifo fifo(dir.file("indicator"));
    for (int row : {LED_AMBER, LED_GREEN, LED_BLUE}) {
        tree->point(row, brightness, fifo.path());
        tree->point(row, blink, fifo.path());
    }
    LightDevice battery = open("battery");
    set(battery, light_request(0xFF1020FF, LIGHT_FLASH_TIMED, 500, 500));
    // With all six files on one FIFO, the drained text gives the order: amber 0x10 = 16, green
    // 0x20 = 32, blue 255, then the three blinks.
    EXPECT_EQ(fifo.drain(), "16\n32\n255\n1\n1\n1\n");
}

}  // namespace
}  // namespace lights_test
