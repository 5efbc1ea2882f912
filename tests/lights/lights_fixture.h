#ifndef TAVRIN_TESTS_LIGHTS_FIXTURE_H
#define TAVRIN_TESTS_LIGHTS_FIXTURE_H

#include <leds/led_tree.h>
#include <leds/lights_module.h>

#include <host/temp_dir.h>
#include <host/unique_fd.h>
#include <support/log_capture.h>

#include <cutils/log.h>
#include <sys/resource.h>
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace lights_test {

using Lines = std::vector<std::string>;

constexpr sim::LedSlot brightness = &led_desc::brightness;
constexpr sim::LedSlot blink = &led_desc::blink;
constexpr sim::LedSlot color = &led_desc::color;
constexpr sim::LedSlot period = &led_desc::period;

// The module loaded as the lights service loads it, its LED table pointed at
// a fresh LED folder. The module's set-up runs once per process, at the first
// open, so a test may repoint slots until it opens its first device.
class LightsTest : public ::testing::Test {
protected:
    void SetUp() override;

    sim::LightDevice open(const char* name);
    static int set(const sim::LightDevice& device, const light_state_t& request);

    Lines writes(int row, sim::LedSlot slot) const { return tree->writes(row, slot); }

    host::TempDir dir{"lights"};
    support::LogCapture log;
    sim::LightsModule module;
    std::unique_ptr<sim::LedTree> tree;
};

// A FIFO in place of an LED file, read back without blocking: it shows the
// module's writes across several slots in the order they were made.
class LedFifo {
public:
    explicit LedFifo(const std::string& path);
    const std::string& path() const { return mPath; }
    std::string drain() const;

private:
    std::string mPath;
    host::UniqueFd mReader;
};

// Lets no regular file of the process grow past size bytes while it lives: a
// write that reaches the limit is cut short or fails with EFBIG.
class FileSizeLimit {
public:
    explicit FileSizeLimit(long size);
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit();

private:
    rlimit mOld = {};
};

// Which writes to one descriptor take nothing: those of fewer bytes than
// shorter_than, so that the default is every write, and a whole text's length
// picks only the continuation of a text the file took in part.
struct TakesNothing {
    int fd;
    unsigned int shorter_than = UINT_MAX;
};

// From now on until the process ends, the chosen write() calls return 0
// without taking a byte, as a kernel file does whose driver's store function
// takes nothing. The kernel itself answers, so the module, libc and the
// sanitizers' wrappers all see what the phone would. False where the kernel
// takes no system call filter from the process (under user-mode emulation,
// which runs the process's calls as its own); any other refusal fails the test.
bool make_writes_take_nothing(const std::vector<TakesNothing>& writes);

}  // namespace lights_test

#endif
