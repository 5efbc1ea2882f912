/*
 * Kernel LED files, one row for each led_row. Each row must stay in the enum's order, because code
 * indexes the table as leds[LED_AMBER] and so on. A slot without a file has a null path: init_prop
 * then leaves its fd at -1, and write_prop does nothing and returns 0.
 */
#include "lights.h"

// The fd starts at -1 until init_prop opens the path.
#define LED_FILE(path) {(path), -1}
#define NO_FILE {nullptr, -1}

struct led_desc leds[LED_COUNT] = {
    // LED_TRACKBALL
    {NO_FILE, LED_FILE("/sys/class/leds/jogball-backlight/brightness"), NO_FILE,
     LED_FILE("/sys/class/leds/jogball-backlight/color"),
     LED_FILE("/sys/class/leds/jogball-backlight/period")},
    // LED_BUTTONS
    {NO_FILE, LED_FILE("/sys/class/leds/button-backlight/brightness"), NO_FILE, NO_FILE, NO_FILE},
    // LED_AMBER
    {NO_FILE, LED_FILE("/sys/class/leds/amber/brightness"), LED_FILE("/sys/class/leds/amber/blink"),
     NO_FILE, NO_FILE},
    // LED_GREEN
    {NO_FILE, LED_FILE("/sys/class/leds/green/brightness"), LED_FILE("/sys/class/leds/green/blink"),
     NO_FILE, NO_FILE},
    // LED_BLUE
    {NO_FILE, LED_FILE("/sys/class/leds/blue/brightness"), LED_FILE("/sys/class/leds/blue/blink"),
     NO_FILE, NO_FILE},
    // LED_RED: opened with the others, never written (amber shows the red component)
    {NO_FILE, LED_FILE("/sys/class/leds/red/brightness"), LED_FILE("/sys/class/leds/red/blink"),
     NO_FILE, NO_FILE},
    // LED_SCREEN
    {NO_FILE, LED_FILE("/sys/class/leds/lcd-backlight/brightness"), NO_FILE, NO_FILE, NO_FILE},
    // LED_KEYBOARD
    {NO_FILE, LED_FILE("/sys/class/leds/keyboard-backlight/brightness"), NO_FILE, NO_FILE, NO_FILE},
};
