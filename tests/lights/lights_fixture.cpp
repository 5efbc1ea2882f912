#include "lights_fixture.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lights_test {

void LightsTest::SetUp()
{
    ASSERT_TRUE(module.ok()) << "hw_get_module: " << module.load_status();
    tree = std::make_unique<sim::LedTree>(dir.path() + "/leds", module.leds());
}

sim::LightDevice LightsTest::open(const char* name)
{
    int status = -1;
    sim::LightDevice device = module.open(name, &status);
    EXPECT_EQ(status, 0) << name;
    return device;
}

int LightsTest::set(const sim::LightDevice& device, const light_state_t& request)
{
    return device->set_light(device.get(), &request);
}

LedFifo::LedFifo(const std::string& path) : mPath(path)
{
    EXPECT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
    mReader.reset(::open(path.c_str(), O_RDONLY | O_NONBLOCK));
    EXPECT_TRUE(mReader) << path;
}

std::string LedFifo::drain() const
{
    std::string text;
    char buffer[4096];
    ssize_t got;
    while ((got = read(mReader.get(), buffer, sizeof(buffer))) > 0)
        text.append(buffer, static_cast<size_t>(got));
    return text;
}

FileSizeLimit::FileSizeLimit(long size)
{
    signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &mOld);
    rlimit limit = mOld;
    limit.rlim_cur = static_cast<rlim_t>(size);
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &mOld);
}

}  // namespace lights_test
