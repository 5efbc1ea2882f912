/*
 * Checks the lights module from its tables up to its open call: the LED file table, the exported
 * symbols, the module descriptor, which device names open and which are refused, and the set-up
 * that the first accepted open runs. The set-up opens each LED file the table names once,
 * read-write, and all devices share those descriptors. The tests therefore count this process's
 * descriptors before and after opens and closes. A file that cannot be opened is logged in a fixed
 * order and left unwritten, while the other files keep working. Concurrent first opens, several
 * devices of one name and closing are checked against that shared state.
 */
#include "lights_fixture.h"

#include <host/unique_fd.h>

#include <cutils/log.h>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <thread>
#include <utility>

namespace lights_test {
namespace {

using sim::LightDevice;

// Counted from the table below: the trackball has 3 (brightness, color, period), the four
// indicator LEDs have 2 each, and buttons, screen and keyboard have 1 each, so 3 + 8 + 3 = 14.
constexpr int led_file_count = 14;  // files the table names
// The kernel reports O_LARGEFILE for every open of a 64-bit process.
constexpr int kernel_o_largefile = 0100000;

// Open descriptors of this process whose file lies under root, with the
// flags each was opened with.
std::multimap<std::string, int> open_files_under(const std::string& root)
{
    // Keyed by link target, so a path opened twice shows up as two entries rather than one.
    std::multimap<std::string, int> files;
    // The descriptor that opendir holds is listed too, but its target lies outside root and is
    // skipped below.
    DIR* fds = opendir("/proc/self/fd");
    while (dirent* entry = readdir(fds)) {
        std::string fd = entry->d_name;
        char target[4096];
        // readlink adds no terminator, so the target is built from length; a link that cannot be
        // read gives -1 and is skipped.
        ssize_t length = readlink(("/proc/self/fd/" + fd).c_str(), target, sizeof(target) - 1);
        // A prefix match: any path that starts with root counts.
        if (length <= 0 || std::string(target, length).compare(0, root.size(), root) != 0)
            continue;
        std::ifstream info("/proc/self/fdinfo/" + fd);
        std::string key;
        // Stays -1 when fdinfo has no flags line, for example when the descriptor closed between
        // the two reads.
        int flags = -1;
        // fdinfo prints the flags field in octal, hence std::oct.
        while (info >> key)
            if (key == "flags:")
                info >> std::oct >> flags;
        files.emplace(std::string(target, length), flags);
    }
    closedir(fds);
    return files;
}

TEST(LightsTable, NamesTheBoardsLedFiles)
{
    sim::LightsModule module;
    ASSERT_TRUE(module.ok());
    const led_desc* leds = module.leds();
    // Columns are brightness, blink, color and period, the same order as slots below; nullptr
    // means the row has no file for that slot.
    const char* expected[LED_COUNT][4] = {
        {"/sys/class/leds/jogball-backlight/brightness", nullptr,
         "/sys/class/leds/jogball-backlight/color", "/sys/class/leds/jogball-backlight/period"},
        {"/sys/class/leds/button-backlight/brightness", nullptr, nullptr, nullptr},
        {"/sys/class/leds/amber/brightness", "/sys/class/leds/amber/blink", nullptr, nullptr},
        {"/sys/class/leds/green/brightness", "/sys/class/leds/green/blink", nullptr, nullptr},
        {"/sys/class/leds/blue/brightness", "/sys/class/leds/blue/blink", nullptr, nullptr},
        {"/sys/class/leds/red/brightness", "/sys/class/leds/red/blink", nullptr, nullptr},
        {"/sys/class/leds/lcd-backlight/brightness", nullptr, nullptr, nullptr},
        {"/sys/class/leds/keyboard-backlight/brightness", nullptr, nullptr, nullptr},
    };
    const sim::LedSlot slots[4] = {brightness, blink, color, period};
    for (int row = 0; row < LED_COUNT; ++row) {
        // No row names a file in its spare slot.
        EXPECT_EQ(leds[row].spare.path, nullptr) << row;
        for (int slot = 0; slot < 4; ++slot) {
            // Picks the slot through its member pointer, so one loop checks all four columns.
            const char* path = (leds[row].*slots[slot]).path;
            if (expected[row][slot])
                EXPECT_STREQ(path, expected[row][slot]) << row << "/" << slot;
            else
                EXPECT_EQ(path, nullptr) << row << "/" << slot;
        }
    }
}

TEST(LightsTable, OnlyTheDescriptorTableAndSetUpAreExported)
{
    sim::LightsModule module;
    ASSERT_TRUE(module.ok());
    // dlsym finds only symbols the shared object exports: the table and set-up names must resolve,
    // and the helper functions and shared state must stay hidden.
    for (const char* name : {"HMI", "leds", "init_globals"})
        EXPECT_NE(dlsym(module.module()->dso, name), nullptr) << name;
    for (const char* name : {"open_light_device", "close_light_device", "init_prop", "write_prop",
                             "set_light_backlight", "lights_lock", "battery_state", "trackball_level"})
        EXPECT_EQ(dlsym(module.module()->dso, name), nullptr) << name;
}

TEST_F(LightsTest, DescriptorIdentifiesTheModule)
{
    const hw_module_t* hmi = module.module();
    EXPECT_EQ(hmi->tag, static_cast<uint32_t>(HARDWARE_MODULE_TAG));
    EXPECT_EQ(hmi->version_major, 1);
    EXPECT_EQ(hmi->version_minor, 0);
    EXPECT_STREQ(hmi->id, "lights");
    EXPECT_STREQ(hmi->name, "Tavrin lights module");
    ASSERT_NE(hmi->author, nullptr);
    EXPECT_NE(hmi->author[0], '\0');
    ASSERT_NE(hmi->methods, nullptr);
    EXPECT_NE(hmi->methods->open, nullptr);
    // Every reserved word must be zero.
    for (uint32_t word : hmi->reserved)
        EXPECT_EQ(word, 0u);
}

TEST_F(LightsTest, EachServedNameDrivesItsOwnLight)
{
    // All six names get the same request, 0xFF0000FF with hardware flashing and 4 as its on-time,
    // so each file's writes show which light a name drives.
    for (const char* name :
         {"backlight", "keyboard", "buttons", "battery", "notifications", "attention"}) {
        LightDevice device = open(name);
        ASSERT_TRUE(device) << name;
        EXPECT_EQ(device->common.tag, static_cast<uint32_t>(HARDWARE_DEVICE_TAG));
        EXPECT_EQ(device->common.version, 0u);
        EXPECT_EQ(device->common.module, module.module());
        EXPECT_NE(device->common.close, nullptr);
        for (uint32_t word : device->common.reserved)
            EXPECT_EQ(word, 0u);
        EXPECT_EQ(set(device, sim::light_request(0xFF0000FF, LIGHT_FLASH_HARDWARE, 4)), 0) << name;
    }
    // The screen shows the blue component's share of luminance, 28; the keyboard and buttons are
    // simply lit.
    EXPECT_EQ(writes(LED_SCREEN, brightness), Lines({"28"}));
    EXPECT_EQ(writes(LED_KEYBOARD, brightness), Lines({"255"}));
    EXPECT_EQ(writes(LED_BUTTONS, brightness), Lines({"255"}));
    EXPECT_EQ(writes(LED_BLUE, brightness), Lines({"255", "255"}));  // battery, notifications
    // The notification writes its toned-down blue and level 7; the attention request writes its
    // own blue and takes its on-time 4 as the level.
    EXPECT_EQ(writes(LED_TRACKBALL, color), Lines({"0 0 141", "0 0 235"}));
    EXPECT_EQ(writes(LED_TRACKBALL, brightness), Lines({"7", "4"}));
}

TEST_F(LightsTest, RefusedNamesOpenNothingAndLeaveTheSetUpToTheNextOpen)
{
    int fds = host::count_open_fds();
    // A sentinel that is only compared, never dereferenced, showing that a refused open leaves the
    // caller's pointer alone.
    hw_device_t* const untouched = reinterpret_cast<hw_device_t*>(0x1);
    // Names must match exactly: a case change, a trailing space, the empty name and a singular
    // form are all refused.
    for (const char* name : {"Backlight", "backlight ", "BATTERY", "", "lcd", "notification"}) {
        hw_device_t* device = untouched;
        EXPECT_EQ(module.module()->methods->open(module.module(), name, &device), -EINVAL) << name;
        EXPECT_EQ(device, untouched) << name;
    }
    hw_device_t* device = untouched;
    EXPECT_EQ(module.module()->methods->open(module.module(), nullptr, &device), -EINVAL);
    EXPECT_EQ(device, untouched);
    EXPECT_EQ(module.module()->methods->open(module.module(), "backlight", nullptr), -EINVAL);
    // A refused open neither opens a file nor logs, so the one-time set-up has not started yet.
    EXPECT_EQ(host::count_open_fds(), fds);
    EXPECT_TRUE(log.lines().empty());

    // The set-up has not run: a slot repointed now is the one the next open uses.
    tree->point(LED_SCREEN, brightness, dir.file("late-screen"));
    // The empty file exists, so the set-up can open it and the setter's write lands there.
    host::write_file(dir.file("late-screen"), "");
    LightDevice backlight = open("backlight");
    EXPECT_EQ(set(backlight, sim::light_request(0xFFFFFFFF)), 0);
    EXPECT_EQ(host::read_file(dir.file("late-screen")), "255\n");
}

TEST_F(LightsTest, FirstOpenOpensEveryLedFileOnceForReadingAndWriting)
{
    int fds = host::count_open_fds();
    LightDevice first = open("battery");
    // The first open opens all 14 LED files.
    EXPECT_EQ(host::count_open_fds(), fds + led_file_count);
    std::multimap<std::string, int> files = open_files_under(tree->root());
    EXPECT_EQ(files.size(), static_cast<size_t>(led_file_count));
    for (const auto& [path, flags] : files) {
        EXPECT_EQ(files.count(path), 1u) << path;
        // With the kernel's O_LARGEFILE bit masked off, every file must have been opened exactly
        // O_RDWR.
        EXPECT_EQ(flags & ~kernel_o_largefile, O_RDWR) << path;
    }
    LightDevice second = open("attention");
    // The second open reuses the shared descriptors: it opens no new file and logs nothing.
    EXPECT_EQ(host::count_open_fds(), fds + led_file_count);
    EXPECT_TRUE(log.lines().empty());
}

// Every slot of every row, the spare one included, pointed at a file that
// cannot be opened: the log lines also give the order in which the set-up
// opens a row's files.
TEST_F(LightsTest, FilesThatCannotBeOpenedAreLoggedInOrderAndSkipped)
{
    // Listed in the order the set-up opens a row's slots, which the expected log lines follow.
    const std::pair<const char*, sim::LedSlot> slots[] = {
        {"brightness", brightness}, {"blink", blink}, {"spare", &led_desc::spare},
        {"color", color}, {"period", period}};
    std::vector<support::LogLine> expected;
    for (int row = 0; row < LED_COUNT; ++row) {
        for (const auto& [name, slot] : slots) {
            std::string path = dir.file(std::string("missing/") + sim::led_name(row) + "-" + name);
            std::string error = "No such file or directory";
            // Opening a directory read-write fails with EISDIR, which gives the keyboard's
            // brightness slot a different error text from the missing files.
            if (row == LED_KEYBOARD && slot == brightness) {
                path = dir.path();
                error = "Is a directory";
            }
            tree->point(row, slot, path);
            expected.push_back(
                {ANDROID_LOG_ERROR, "lights", "init_prop: " + path + " cannot be opened (" + error + ")\n"});
        }
    }
    int fds = host::count_open_fds();
    LightDevice backlight = open("backlight");
    LightDevice keyboard = open("keyboard");
    ASSERT_TRUE(backlight && keyboard);
    // Every open failed, so no descriptor is kept.
    EXPECT_EQ(host::count_open_fds(), fds);
    EXPECT_EQ(log.lines(), expected);

    // Setters still report success when their file never opened; they create no file (see the
    // access check) and log nothing more.
    EXPECT_EQ(set(backlight, sim::light_request(0xFFFFFFFF)), 0);
    EXPECT_EQ(set(keyboard, sim::light_request(0xFFFFFFFF)), 0);
    EXPECT_EQ(access(tree->file(LED_SCREEN, brightness).c_str(), F_OK), -1);
    EXPECT_EQ(log.lines().size(), expected.size());
}

// The board as it may ship: one LED without a blink file. The others are
// all opened and driven as usual.
TEST_F(LightsTest, OneMissingFileLeavesEveryOtherFileInUse)
{
    std::string missing = dir.file("missing/red-blink");
    tree->point(LED_RED, blink, missing);
    int fds = host::count_open_fds();
    LightDevice battery = open("battery");
    ASSERT_TRUE(battery);
    // Thirteen of the 14 files open.
    EXPECT_EQ(host::count_open_fds(), fds + led_file_count - 1);
    EXPECT_EQ(log.lines(),
              std::vector<support::LogLine>({{ANDROID_LOG_ERROR, "lights",
                                              "init_prop: " + missing +
                                                  " cannot be opened (No such file or directory)\n"}}));
    // A timed red battery request lights amber and sets amber's blink, even though red's blink
    // file is absent.
    EXPECT_EQ(set(battery, sim::light_request(0xFFFF0000, LIGHT_FLASH_TIMED, 500, 500)), 0);
    EXPECT_EQ(writes(LED_AMBER, brightness), Lines({"255"}));
    EXPECT_EQ(writes(LED_AMBER, blink), Lines({"1"}));
}

TEST_F(LightsTest, ConcurrentFirstOpensRunTheSetUpOnce)
{
    int fds = host::count_open_fds();
    constexpr int threads = 8;
    std::vector<LightDevice> devices(threads);
    std::vector<std::thread> openers;
    // All eight threads race to be first to open; the descriptor count below shows that the set-up
    // ran only once.
    for (int i = 0; i < threads; ++i)
        openers.emplace_back([&, i] { devices[i] = module.open("backlight"); });
    for (std::thread& opener : openers)
        opener.join();
    EXPECT_EQ(host::count_open_fds(), fds + led_file_count);
    for (const LightDevice& device : devices) {
        ASSERT_TRUE(device);
        EXPECT_EQ(set(device, sim::light_request(0xFF000000)), 0);
    }
    // Each device's black request reached the one shared screen file.
    EXPECT_EQ(writes(LED_SCREEN, brightness), Lines(threads, "0"));
}

TEST_F(LightsTest, DevicesOfOneNameShareOneSavedRequest)
{
    LightDevice battery_a = open("battery");
    LightDevice battery_b = open("battery");
    LightDevice notifications = open("notifications");
    // Two opens of one name give distinct device objects.
    EXPECT_NE(battery_a.get(), battery_b.get());
    set(battery_a, sim::light_request(0xFFFF0000));
    set(battery_b, sim::light_request(0xFF00FF00));
    // A dark notification shows the battery's last request, whichever device made it.
    set(notifications, sim::light_request(0));
    // Column by column: red from battery_a lights amber, green from battery_b lights green, and
    // the notification's write repeats the green.
    EXPECT_EQ(writes(LED_AMBER, brightness), Lines({"255", "0", "0"}));
    EXPECT_EQ(writes(LED_GREEN, brightness), Lines({"0", "255", "255"}));
}

TEST_F(LightsTest, ClosingADeviceLeavesTheSharedFilesOpen)
{
    LightDevice first = open("backlight");
    LightDevice second = open("backlight");
    int fds = host::count_open_fds();
    // Closing one device must not close any of the shared LED files.
    first.reset();
    EXPECT_EQ(host::count_open_fds(), fds);
    EXPECT_EQ(set(second, sim::light_request(0xFFFFFFFF)), 0);
    second.reset();
    LightDevice later = open("backlight");
    // Reopening after every device has closed opens no new file, because the set-up does not run
    // again.
    EXPECT_EQ(host::count_open_fds(), fds);
    EXPECT_EQ(set(later, sim::light_request(0xFF000000)), 0);
    // The later device writes to the same file the earlier one did.
    EXPECT_EQ(writes(LED_SCREEN, brightness), Lines({"255", "0"}));
}

}  // namespace
}  // namespace lights_test
