/*
 * Loads the lights module as the platform does and finds its exported LED table by symbol. Opened
 * devices are held in a unique_ptr that calls the device's own close.
 */
#include <leds/lights_module.h>

#include <dlfcn.h>

namespace sim {

void LightDeviceCloser::operator()(light_device_t* device) const
{
    device->common.close(&device->common);
}

LightsModule::LightsModule()
{
    mStatus = hw_get_module(LIGHTS_HARDWARE_MODULE_ID, &mModule);
    if (mStatus != 0) {
        mModule = nullptr;
        return;
    }
    // dlsym gives null when the symbol is absent, which leaves ok() false.
    mLeds = static_cast<led_desc*>(dlsym(mModule->dso, "leds"));
}

LightDevice LightsModule::open(const char* name, int* status) const
{
    hw_device_t* device = nullptr;
    int rc = mModule->methods->open(mModule, name, &device);
    if (status)
        *status = rc;
    if (rc != 0)
        return LightDevice();
    // light_device_t begins with its hw_device_t, so the pointer that open returns serves for
    // both.
    return LightDevice(reinterpret_cast<light_device_t*>(device));
}

light_state_t light_request(unsigned int color, int flash_mode, int on_ms, int off_ms)
{
    light_state_t state{};
    state.color = color;
    state.flashMode = flash_mode;
    state.flashOnMS = on_ms;
    state.flashOffMS = off_ms;
    state.brightnessMode = BRIGHTNESS_MODE_USER;
    return state;
}

}  // namespace sim
