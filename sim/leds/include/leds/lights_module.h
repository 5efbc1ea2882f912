#ifndef TAVRIN_SIM_LEDS_LIGHTS_MODULE_H
#define TAVRIN_SIM_LEDS_LIGHTS_MODULE_H

#include "lights/lights.h"

#include <hardware/hardware.h>
#include <hardware/lights.h>

#include <memory>

namespace sim {

struct LightDeviceCloser {
    void operator()(light_device_t* device) const;
};

// A light device, closed through its own close operation when it goes.
using LightDevice = std::unique_ptr<light_device_t, LightDeviceCloser>;

// lights.tavrin as the platform's lights service sees it: loaded through
// hw_get_module, entered through HMI and the devices it opens.
class LightsModule {
public:
    // Loads the module; ok() tells whether it worked.
    LightsModule();

    bool ok() const { return mModule && mLeds; }
    int load_status() const { return mStatus; }
    const hw_module_t* module() const { return mModule; }
    // The module's exported LED table.
    led_desc* leds() const { return mLeds; }

    // Opens a device by light name; status receives open's result.
    LightDevice open(const char* name, int* status = nullptr) const;

private:
    int mStatus = 0;
    const hw_module_t* mModule = nullptr;
    led_desc* mLeds = nullptr;
};

// A request as the lights service builds it.
light_state_t light_request(unsigned int color, int flash_mode = LIGHT_FLASH_NONE, int on_ms = 0,
                            int off_ms = 0);

}  // namespace sim

#endif
