#include "lights_fixture.h"

#include <support/allocation_sweep.h>
#include <support/module_allocations.h>

#include <cerrno>
#include <string>
#include <vector>

namespace lights_test {
namespace {

using sim::light_request;

struct LightRequest {
    const char* name;
    light_state_t request;
};

// One request through each light the module serves.
std::vector<LightRequest> one_request_each()
{
    return {
        {"backlight", light_request(0xFF808080)},
        {"keyboard", light_request(0xFF000001)},
        {"buttons", light_request(0xFF123456)},
        {"battery", light_request(0xFFFF0000)},
        {"notifications", light_request(0xFF00FF00, LIGHT_FLASH_TIMED, 500, 2500)},
        {"attention", light_request(0xFF0000FF, LIGHT_FLASH_HARDWARE, 3)},
    };
}

struct LedWrites {
    int row;
    sim::LedSlot slot;
    Lines lines;
};

// What those requests leave in the LED files, in the order given.
const std::vector<LedWrites>& writes_of_one_request_each()
{
    static const std::vector<LedWrites> writes = {
        {LED_SCREEN, brightness, {"128"}},
        {LED_KEYBOARD, brightness, {"255"}},
        {LED_BUTTONS, brightness, {"86"}},
        {LED_AMBER, brightness, {"255", "0"}},
        {LED_GREEN, brightness, {"0", "255"}},
        {LED_BLUE, brightness, {"0", "0"}},
        {LED_AMBER, blink, {"0", "0"}},
        {LED_GREEN, blink, {"0", "1"}},
        {LED_BLUE, blink, {"0", "0"}},
        {LED_RED, brightness, {}},
        {LED_RED, blink, {}},
        {LED_TRACKBALL, color, {"0 141 0", "0 0 235"}},
        {LED_TRACKBALL, period, {"3"}},
        {LED_TRACKBALL, brightness, {"7", "3"}},
    };
    return writes;
}

// A whole life of the module in one process: the first open with the set-up,
// a device for every light, a request through each and every device closed,
// run once for each allocation that the module's own code makes, which fails.
class LightsAllocationSweep : public LightsTest {
protected:
    bool run_scenario();
    light_device_t* open_light(const char* name);
    void use_and_close(const std::vector<light_device_t*>& devices,
                       const std::vector<LightRequest>& requests);
    void expect_led_files_open() const;
    void empty_led_files() const;
};

// Only open has an answer for memory that runs out: -ENOMEM, with the
// out-pointer as the caller left it and the set-up done all the same. The
// lights service may then open again.
light_device_t* LightsAllocationSweep::open_light(const char* name)
{
    hw_device_t* const untouched = reinterpret_cast<hw_device_t*>(0x1);
    hw_device_t* device = untouched;
    bool failed_before = support::watched_allocation_failed();
    int status = module.module()->methods->open(module.module(), name, &device);
    if (!failed_before && support::watched_allocation_failed()) {
        EXPECT_EQ(status, -ENOMEM) << name;
        EXPECT_EQ(device, untouched) << name;
        expect_led_files_open();
        status = module.module()->methods->open(module.module(), name, &device);
    }
    EXPECT_EQ(status, 0) << name;
    return status == 0 ? reinterpret_cast<light_device_t*>(device) : nullptr;
}

void LightsAllocationSweep::expect_led_files_open() const
{
    for (int row = 0; row < LED_COUNT; ++row) {
        for (sim::LedSlot slot : {brightness, blink, color, period}) {
            if (!(module.leds()[row].*slot).path)
                continue;
            EXPECT_GE((module.leds()[row].*slot).fd, 0) << tree->file(row, slot);
        }
    }
}

// Each run starts from LED files as the board's are at boot: empty, since the
// module never repositions its descriptors.
void LightsAllocationSweep::empty_led_files() const
{
    for (int row = 0; row < LED_COUNT; ++row)
        for (sim::LedSlot slot : {brightness, blink, color, period})
            if (!tree->file(row, slot).empty())
                host::write_file(tree->file(row, slot), "");
}

void LightsAllocationSweep::use_and_close(const std::vector<light_device_t*>& devices,
                                          const std::vector<LightRequest>& requests)
{
    for (size_t i = 0; i < devices.size(); ++i) {
        if (!devices[i])
            continue;
        EXPECT_EQ(devices[i]->set_light(devices[i], &requests[i].request), 0) << requests[i].name;
    }
    for (light_device_t* device : devices) {
        if (!device)
            continue;
        EXPECT_EQ(device->common.close(&device->common), 0);
    }
}

bool LightsAllocationSweep::run_scenario()
{
    empty_led_files();
    std::vector<LightRequest> requests = one_request_each();
    std::vector<light_device_t*> devices;
    for (const LightRequest& light : requests)
        devices.push_back(open_light(light.name));
    bool failed_before_use = support::watched_allocation_failed();
    use_and_close(devices, requests);
    EXPECT_EQ(support::watched_allocation_failed(), failed_before_use)
        << "a setter or close allocated, and has no answer for memory that runs out";

    for (const LedWrites& expected : writes_of_one_request_each()) {
        EXPECT_EQ(writes(expected.row, expected.slot), expected.lines)
            << tree->file(expected.row, expected.slot);
    }
    EXPECT_EQ(log.lines(), std::vector<support::LogLine>{});
    return !::testing::Test::HasFailure();
}

TEST_F(LightsAllocationSweep, EveryFailedAllocationIsAnsweredAndTheModuleWorksOn)
{
    support::AllocationSweep sweep =
        support::sweep_allocation_failures(module.module(), [this] { return run_scenario(); });
    EXPECT_EQ(sweep.problems, std::vector<std::string>{});
    EXPECT_GE(sweep.points, 6) << "each open's device record comes from the heap";
}

}  // namespace
}  // namespace lights_test
