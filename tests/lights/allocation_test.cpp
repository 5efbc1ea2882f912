#include "lights_fixture.h"

#include <support/module_allocations.h>

namespace lights_test {
namespace {

using sim::light_request;
using sim::LightDevice;

// The lights service calls the setters on every change of every light:
// none of them may touch the heap.
TEST_F(LightsTest, NoSetterAllocatesMemory)
{
    std::vector<LightDevice> devices;
    long opening;
    {
        support::AllocationCount counting;
        for (const char* name :
             {"backlight", "keyboard", "buttons", "battery", "notifications", "attention"})
            devices.push_back(module.open(name));
        opening = counting.count();
    }
    EXPECT_GE(opening, 6) << "each device record comes from the heap";

    // Colours the attention light knows: an unknown one is logged, and the
    // platform log may allocate.
    const light_state_t requests[] = {
        light_request(0xFFFFFFFF),
        light_request(0xFFFFFFFF, LIGHT_FLASH_TIMED, 500, 2500),
        light_request(0xFF0000FF, LIGHT_FLASH_HARDWARE, 3),
        light_request(0xFF000000),
    };
    support::AllocationCount counting;
    for (const light_state_t& request : requests)
        for (const LightDevice& device : devices)
            EXPECT_EQ(set(device, request), 0);
    EXPECT_EQ(counting.count(), 0);
}

TEST_F(LightsTest, RefusedNameAllocatesNothing)
{
    hw_device_t* device = nullptr;
    support::AllocationCount counting;
    EXPECT_EQ(module.module()->methods->open(module.module(), "Battery", &device), -EINVAL);
    EXPECT_EQ(counting.count(), 0);
}

TEST_F(LightsTest, DeviceThatCannotBeAllocatedGivesEnomem)
{
    hw_device_t* const untouched = reinterpret_cast<hw_device_t*>(0x1);
    hw_device_t* device = untouched;
    support::watch_allocations_of(module.module(), 1);
    EXPECT_EQ(module.module()->methods->open(module.module(), "battery", &device), -ENOMEM);
    EXPECT_EQ(device, untouched);

    LightDevice battery = open("battery");
    ASSERT_TRUE(battery);
    EXPECT_EQ(set(battery, light_request(0xFF00FF00)), 0);
    EXPECT_EQ(writes(LED_GREEN, brightness), Lines({"255"}));
}

}  // namespace
}  // namespace lights_test
