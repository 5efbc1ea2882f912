// The lights part of the board demo: a day of the phone's lights service
// driving lights.tavrin against a simulated LED folder, with every LED's
// state read back from its files after each request.
#include "demo_registry.h"

#include <leds/led_tree.h>
#include <leds/lights_module.h>

#include <host/temp_dir.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

using sim::light_request;

// One request of the simulated day: the clock time printed, a description, the light name the
// module opens, and the state that is sent.
struct Step {
    const char* time;
    const char* what;
    const char* light;
    light_state_t request;
};

const Step day[] = {
    {"07:00", "screen wakes at 75% grey", "backlight", light_request(0xFFC0C0C0)},
    {"07:00", "buttons light up", "buttons", light_request(0xFF0000FF)},
    {"07:01", "keyboard slid open", "keyboard", light_request(0xFFFFFFFF)},
    {"08:30", "battery low: red, blinking", "battery", light_request(0xFFFF0000, LIGHT_FLASH_TIMED, 500, 500)},
    {"09:15", "charging: steady orange", "battery", light_request(0xFFFFA500)},
    {"10:00", "message: green notification, 0.5 s on / 2.5 s off", "notifications",
     light_request(0xFF00FF00, LIGHT_FLASH_TIMED, 500, 2500)},
    {"10:05", "incoming call: attention takes the trackball, white, level 5", "attention",
     light_request(0xFFFFFFFF, LIGHT_FLASH_HARDWARE, 5)},
    {"10:06", "call answered: attention released", "attention", light_request(0xFF000000)},
    {"12:00", "message read: notification cleared", "notifications", light_request(0x00000000)},
    {"18:00", "battery full: steady green", "battery", light_request(0xFF00FF00)},
    {"23:00", "keyboard closed", "keyboard", light_request(0xFF000000)},
    {"23:00", "screen off", "backlight", light_request(0xFF000000)},
    {"23:00", "buttons off", "buttons", light_request(0xFF000000)},
};

// "-" for a slot without a file, "." for a file nothing was written to yet.
std::string shown(const sim::LedTree& tree, const led_desc* leds, int row, sim::LedSlot slot)
{
    // The slot is a member pointer that picks one path field of the LED's descriptor; a null path
    // means the LED has no such file.
    if (!(leds[row].*slot).path)
        return "-";
    // An empty last value means nothing has been written to that file yet.
    std::string last = tree.last(row, slot);
    return last.empty() ? "." : last;
}

void print_leds(const sim::LedTree& tree, const led_desc* leds)
{
    board::say("    %-10s %-10s %-6s %-12s %s", "LED", "brightness", "blink", "colour", "period");
    // Prints one row per LED index below LED_COUNT, each column reading a different led_desc field
    // through its member pointer.
    for (int row = 0; row < LED_COUNT; ++row)
        board::say("    %-10s %-10s %-6s %-12s %s", sim::led_name(row),
                   shown(tree, leds, row, &led_desc::brightness).c_str(),
                   shown(tree, leds, row, &led_desc::blink).c_str(),
                   shown(tree, leds, row, &led_desc::color).c_str(),
                   shown(tree, leds, row, &led_desc::period).c_str());
}

bool run(const std::string& out_dir)
{
    sim::LightsModule module;
    if (!module.ok()) {
        board::say("cannot load the lights module (hw_get_module: %d)", module.load_status());
        return false;
    }
    // The tree must outlive the module's set-up, which opens its files.
    static sim::LedTree tree(out_dir + "/leds", module.leds());
    board::say("lights.tavrin loaded; its LED files point at %s/<led>/<file>", tree.root().c_str());
    board::say("after each request: the last value in every LED file (the trackball's brightness is");
    board::say("its level); \".\" = nothing written yet, \"-\" = the LED has no such file");

    // Keyed by light name: operator[] default-constructs an empty device, which is opened on its
    // first step and reused for that light's later steps.
    std::map<std::string, sim::LightDevice> devices;
    bool ok = true;
    for (const Step& step : day) {
        sim::LightDevice& device = devices[step.light];
        if (!device)
            device = module.open(step.light);
        // A light that cannot be opened ends the whole part at once, and the remaining steps do
        // not run.
        if (!device) {
            board::say("cannot open the \"%s\" light", step.light);
            return false;
        }
        // A failed request makes the part fail, but the later steps still run.
        int rc = device->set_light(device.get(), &step.request);
        board::say("\n%s  %s  (%s 0x%08X) -> %s", step.time, step.what, step.light, step.request.color,
                   rc == 0 ? "ok" : "FAILED");
        ok = ok && rc == 0;
        // The table is printed after every request, failed ones included.
        print_leds(tree, module.leds());
    }
    board::say("\nevery write is kept: each file under %s lists its values in order", tree.root().c_str());
    return ok;
}

const int registered = board::register_demo({10, "Lights", run});

}  // namespace
