/*
 * Test module exporting HMI, with its tag and id taken from PROBE_TAG and PROBE_ID.
 */
#include <hardware/hardware.h>

namespace {
hw_module_methods_t probe_methods = {nullptr};
}

extern "C" {
__attribute__((visibility("default"))) hw_module_t HMI = {
    PROBE_TAG, 1, 0, PROBE_ID, "probe module", "tavrin", &probe_methods, nullptr, {0},
};
}
