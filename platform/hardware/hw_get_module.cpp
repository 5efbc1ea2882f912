// Finds a hardware module by id: it tries "<dir>/<id>.tavrin.so" and then "<dir>/<id>.default.so",
// loads the first file that is readable, and accepts it only if its exported descriptor carries
// the module tag and the same id. The whole search runs under one mutex.
#define LOG_TAG "HAL"

#include <hardware/hardware.h>
#include <cutils/log.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace {

// Order matters: the first readable file decides the result, even when it then fails to load,
// because the next variant is not tried.
const char* const variants[] = {"tavrin", "default"};

std::string module_dir()
{
    // When the variable is unset or empty, the built-in directory is used instead.
    const char* dir = std::getenv("ANDROID_HAL_PATH");
    return (dir && *dir) ? dir : TAVRIN_HAL_DIR;
}

int load(const char* id, const std::string& path, const hw_module_t** module)
{
    // RTLD_NOW resolves every symbol at once, so a missing dependency fails here rather than at a
    // later call.
    void* handle = dlopen(path.c_str(), RTLD_NOW);
    if (!handle) {
        LOGE("load: module=%s\n%s", path.c_str(), dlerror());
        return -EINVAL;
    }
    auto* hmi = static_cast<hw_module_t*>(dlsym(handle, HAL_MODULE_INFO_SYM_AS_STR));
    if (!hmi) {
        LOGE("load: couldn't find symbol %s in %s", HAL_MODULE_INFO_SYM_AS_STR, path.c_str());
        dlclose(handle);
        return -EINVAL;
    }
    if (hmi->tag != HARDWARE_MODULE_TAG) {
        LOGE("load: %s has tag 0x%08x, not a hardware module", path.c_str(), hmi->tag);
        dlclose(handle);
        return -EINVAL;
    }
    // A module that gives no id, or a different one, is unloaded and refused; for example, asking
    // for "gralloc" and finding "camera".
    if (!hmi->id || std::strcmp(id, hmi->id) != 0) {
        LOGE("load: id=%s != hmi->id=%s", id, hmi->id ? hmi->id : "(null)");
        dlclose(handle);
        return -EINVAL;
    }
    // The library handle is recorded in the module's descriptor, and the library stays loaded on
    // success.
    hmi->dso = handle;
    *module = hmi;
    return 0;
}

// Devices load modules from the threads of whichever service opens them:
// two loads of one module at once both record its handle in its descriptor.
std::mutex loading;

}  // namespace

extern "C" int hw_get_module(const char* id, const hw_module_t** module)
{
    if (!id || !module)
        return -EINVAL;
    std::lock_guard<std::mutex> lock(loading);
    const std::string dir = module_dir();
    for (const char* variant : variants) {
        std::string path = dir + "/" + id + "." + variant + ".so";
        if (access(path.c_str(), R_OK) == 0)
            return load(id, path, module);
    }
    LOGE("hw_get_module: no module for id %s in %s", id, dir.c_str());
    return -ENOENT;
}
