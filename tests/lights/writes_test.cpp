/*
 * Checks how the setters write when a write is interrupted, cut short, refused or raced. Signals
 * reach a thread blocked writing to a full FIFO, a file size limit cuts a write in two, and writes
 * are made to take nothing. Each setter runs on its own thread in that case, so a hang shows up as
 * a missing result. Helpers read a thread's state from /proc, fill and drain pipes, and check the
 * shape of written lines. The last test drives all six lights from eight threads and checks that
 * no write mixes two requests.
 */
#include "lights_fixture.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

namespace lights_test {
namespace {

using namespace std::chrono_literals;
using sim::light_request;
using sim::LightDevice;

// Atomic because the handler increments it on the signalled thread while the test thread reads it.
std::atomic<int> signals_caught{0};

void count_signal(int)
{
    ++signals_caught;
}

// Installs a handler that lets a blocked write fail with EINTR (no SA_RESTART).
class InterruptingHandler {
public:
    explicit InterruptingHandler(int sig) : mSig(sig)
    {
        struct sigaction action = {};
        action.sa_handler = count_signal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        // Saves the previous action so the destructor can restore it.
        sigaction(mSig, &action, &mOld);
    }
    ~InterruptingHandler() { sigaction(mSig, &mOld, nullptr); }

private:
    int mSig;
    struct sigaction mOld = {};
};

// Returns the one-letter state that follows the command name in /proc's stat, or '?' when the file
// cannot be read or is too short; rfind is used because the name itself may contain ')'.
char thread_state(pid_t tid)
{
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    size_t end_of_name = text.rfind(')');
    return end_of_name == std::string::npos || end_of_name + 2 >= text.size() ? '?' : text[end_of_name + 2];
}

bool wait_until_sleeping(pid_t tid)
{
    // Polls every millisecond, for up to five seconds, for 'S', the interruptible sleep a thread
    // blocked in a pipe write shows.
    for (auto deadline = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < deadline;
         std::this_thread::sleep_for(1ms))
        if (thread_state(tid) == 'S')
            return true;
    return false;
}

// Fills a pipe to the last byte so that the next write to it blocks.
size_t fill_pipe(int fd)
{
    size_t filled = 0;
    const std::string block(4096, 'x');
    ssize_t done;
    // fd must be non-blocking, so that a full pipe makes the write fail instead of block.
    while ((done = write(fd, block.data(), block.size())) > 0)
        filled += static_cast<size_t>(done);
    // A 4096-byte pipe write is all or nothing, so single bytes fill whatever room the blocks
    // left.
    while ((done = write(fd, "x", 1)) > 0)
        filled += 1;
    return filled;
}

std::string read_exactly(int fd, size_t size)
{
    std::string text;
    char buffer[4096];
    for (auto deadline = std::chrono::steady_clock::now() + 5s;
         text.size() < size && std::chrono::steady_clock::now() < deadline;) {
        // The reader is non-blocking, so an empty pipe gives -1 and a short sleep; the text comes
        // back short if the deadline passes first.
        ssize_t got = read(fd, buffer, sizeof(buffer));
        if (got > 0)
            text.append(buffer, static_cast<size_t>(got));
        else
            std::this_thread::sleep_for(1ms);
    }
    return text;
}

TEST_F(LightsTest, WriteInterruptedBySignalsIsRepeatedUntilItGoesThrough)
{
    std::string fifo = dir.file("screen");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The non-blocking reader must open first, because a non-blocking write-only open of a FIFO
    // that has no reader fails.
    host::UniqueFd reader(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK));
    host::UniqueFd filler(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
    tree->point(LED_SCREEN, brightness, fifo);
    // The set-up opens the FIFO here, before the pipe is filled, so the setter's later write finds
    // the pipe full.
    LightDevice backlight = open("backlight");
    size_t filled = fill_pipe(filler.get());
    InterruptingHandler handler(SIGALRM);

    std::promise<pid_t> setter_tid;
    std::atomic<bool> done{false};
    int result = 1;
    std::thread setter([&] {
        setter_tid.set_value(gettid());
        result = set(backlight, light_request(0xFFFFFFFF));
        // Tells the signalling loop to stop once the setter has returned.
        done = true;
    });
    pid_t tid = setter_tid.get_future().get();
    // Each signal lands while the setter sleeps in its write to the full pipe.
    for (int i = 0; i < 3 && !done && wait_until_sleeping(tid); ++i) {
        pthread_kill(setter.native_handle(), SIGALRM);
        std::this_thread::sleep_for(20ms);
    }
    // The setter is still blocked after three interruptions: it repeated its write each time
    // instead of returning.
    EXPECT_FALSE(done);
    EXPECT_EQ(signals_caught, 3);

    // Draining the filler's bytes plus the 4 bytes of "255\n" makes room for the setter's write to
    // finish.
    std::string received = read_exactly(reader.get(), filled + 4);
    setter.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(received, std::string(filled, 'x') + "255\n");
}

TEST_F(LightsTest, PartlyTakenWriteIsContinuedAndTheRefusalReported)
{
    LightDevice backlight = open("backlight");
    ASSERT_EQ(set(backlight, light_request(0xFFFFFFFF)), 0);

    // The file may grow to 6 bytes: of the next "255\n" only "25" fits.
    FileSizeLimit limit(6);
    // The refused rest of the level is reported as -EFBIG, and the two bytes taken stay in the
    // file.
    EXPECT_EQ(set(backlight, light_request(0xFFFFFFFF)), -EFBIG);
    EXPECT_EQ(tree->contents(LED_SCREEN, brightness), "255\n25");
}

// Calls the setter on a thread of its own; no value when it has not returned
// within a second (the thread is then left where it hangs).
std::optional<int> set_in_time(light_device_t* device, const light_state_t& request)
{
    auto answer = std::make_shared<std::promise<int>>();
    std::future<int> result = answer->get_future();
    // The request is copied into the thread and the promise is shared, so the detached thread can
    // outlive this call.
    std::thread([device, request, answer] { answer->set_value(device->set_light(device, &request)); }).detach();
    if (result.wait_for(1s) != std::future_status::ready)
        return std::nullopt;
    return result.get();
}

TEST_F(LightsTest, WriteThatTakesNothingFailsAndLeavesTheOtherSettersFree)
{
    LightDevice backlight = open("backlight");
    LightDevice notifications = open("notifications");
    LightDevice keyboard = open("keyboard");
    LightDevice buttons = open("buttons");
    // The buttons' file takes a first write in part and its continuation not at all.
    const unsigned int whole_level = sizeof("255\n") - 1;
    if (!make_writes_take_nothing({{module.leds()[LED_SCREEN].brightness.fd},
                                   {module.leds()[LED_TRACKBALL].color.fd},
                                   {module.leds()[LED_BUTTONS].brightness.fd, whole_level}}))
        GTEST_SKIP() << "no system call filters here (user-mode emulation)";

    // A level write that takes nothing fails with -EIO within the second instead of hanging.
    EXPECT_EQ(set_in_time(backlight.get(), light_request(0xFFFFFFFF)), std::optional<int>(-EIO));
    // The colour write fails alone: the level is still written.
    EXPECT_EQ(set_in_time(notifications.get(), light_request(0xFF0000FF, LIGHT_FLASH_TIMED, 500, 500)),
              std::optional<int>(0));
    std::vector<support::LogLine> expected = {{ANDROID_LOG_ERROR, "lights", "set color failed rc = -5\n"}};
    EXPECT_EQ(log.lines(), expected);
    EXPECT_EQ(writes(LED_TRACKBALL, brightness), Lines{"7"});
    {
        FileSizeLimit limit(2);
        // The limit lets "25" into the empty file and the rest takes nothing, so -EIO comes back
        // rather than the -EFBIG of the previous test.
        EXPECT_EQ(set_in_time(buttons.get(), light_request(0xFF0000FF)), std::optional<int>(-EIO));
    }
    EXPECT_EQ(tree->contents(LED_BUTTONS, brightness), "25");
    // Another thread's setter gets the lock.
    EXPECT_EQ(set_in_time(keyboard.get(), light_request(0xFFFFFFFF)), std::optional<int>(0));
    EXPECT_EQ(writes(LED_KEYBOARD, brightness), Lines{"255"});
    // The screen file never received a byte.
    EXPECT_EQ(tree->contents(LED_SCREEN, brightness), "");
}

bool is_number(const std::string& line)
{
    // Allows one leading minus and needs at least one digit: "-1" sets digits to 1 and passes,
    // "--1" and "-" fail on a minus that is not a digit, and "" fails on its size.
    size_t digits = line.find_first_not_of('-') == 1 ? 1 : 0;
    return line.size() > digits && line.find_first_not_of("0123456789", digits) == std::string::npos;
}

// A whole trackball colour: a grey, or one of the toned-down colours.
bool is_trackball_colour(const std::string& line)
{
    static const std::set<std::string> toned = {"0 0 235", "101 255 96", "50 127 48"};
    std::istringstream parts(line);
    std::string r, g, b, rest;
    parts >> r >> g >> b;
    // A fourth token, or a component that is not a number, rejects the line.
    bool three = is_number(r) && is_number(g) && is_number(b) && !(parts >> rest);
    // Rebuilding the line with single spaces rejects leading, doubled or trailing spaces that >>
    // would skip.
    return three && line == r + " " + g + " " + b && ((r == g && g == b) || toned.count(line));
}

// Grey requests have equal components, so an indicator write made of two
// requests shows up as a row whose components differ.
TEST_F(LightsTest, ConcurrentRequestsAreAppliedOneAtATime)
{
    constexpr int threads = 8;
    constexpr int rounds = 300;
    const char* names[] = {"backlight", "keyboard", "buttons", "battery", "notifications", "attention"};
    std::atomic<int> failures{0};
    std::vector<std::thread> callers;
    for (int t = 0; t < threads; ++t) {
        callers.emplace_back([&, t] {
            std::vector<LightDevice> devices;
            for (const char* name : names)
                devices.push_back(module.open(name));
            for (int i = 0; i < rounds; ++i) {
                // A non-zero grey from 1 to 255 in each component: thread 1 in round 0 gives 300 %
                // 255 + 1 = 46, so 0xFF2E2E2E.
                unsigned int grey = 0xFF000000u | ((t * rounds + i) % 255 + 1) * 0x010101u;
                int flash = i % 2 ? LIGHT_FLASH_TIMED : LIGHT_FLASH_NONE;
                light_state_t request = light_request(grey, flash, 1000, 1000);
                // Attention alternates blue and white at levels 0 to 3; a level-0 request leaves
                // the trackball to the notification.
                light_state_t attention =
                    light_request(i % 3 ? 0xFF0000FF : 0xFFFFFFFF, LIGHT_FLASH_HARDWARE, i % 4);
                // devices[5] is the attention light, the last name in names.
                for (size_t d = 0; d < devices.size(); ++d)
                    if (set(devices[d], d == 5 ? attention : request) != 0)
                        ++failures;
            }
        });
    }
    for (std::thread& caller : callers)
        caller.join();
    EXPECT_EQ(failures, 0);

    const size_t requests = threads * rounds;
    // Each backlight gets exactly one number per request; two interleaved writes would show up as
    // a broken or extra line.
    for (int row : {LED_SCREEN, LED_KEYBOARD, LED_BUTTONS}) {
        Lines lines = writes(row, brightness);
        EXPECT_EQ(lines.size(), requests) << sim::led_name(row);
        for (const std::string& line : lines)
            EXPECT_TRUE(is_number(line)) << line;
    }
    Lines amber = writes(LED_AMBER, brightness), green = writes(LED_GREEN, brightness);
    Lines blue = writes(LED_BLUE, brightness), amber_blink = writes(LED_AMBER, blink);
    Lines green_blink = writes(LED_GREEN, blink), blue_blink = writes(LED_BLUE, blink);
    // Battery and notification both write the indicator, so each of its files gets two writes per
    // round.
    ASSERT_EQ(amber.size(), 2 * requests);
    for (const Lines* lines : {&green, &blue, &amber_blink, &green_blink, &blue_blink})
        ASSERT_EQ(lines->size(), 2 * requests);
    for (size_t i = 0; i < amber.size(); ++i) {
        EXPECT_TRUE(amber[i] == green[i] && green[i] == blue[i]) << i;
        EXPECT_TRUE(amber_blink[i] == green_blink[i] && green_blink[i] == blue_blink[i]) << i;
    }
    for (const std::string& line : writes(LED_TRACKBALL, color))
        EXPECT_TRUE(is_trackball_colour(line)) << line;
    for (const std::string& line : writes(LED_TRACKBALL, period))
        EXPECT_EQ(line, "2");
    for (const std::string& line : writes(LED_TRACKBALL, brightness))
        EXPECT_TRUE(line.size() == 1 && std::string("01237").find(line) != std::string::npos) << line;
}

}  // namespace
}  // namespace lights_test
