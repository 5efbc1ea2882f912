#include "lights_fixture.h"

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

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

// A seccomp filter answers the chosen write() calls with "error 0", which the
// kernel hands back as the result 0 without running the call. Each descriptor
// gets a block of four instructions that either answers or passes on to the
// next block; past the last one the call runs.
bool make_writes_take_nothing(const std::vector<TakesNothing>& writes)
{
    // Descriptor and byte count fit 32 bits: their low halves are all that is read.
    constexpr unsigned int low_half = __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__ ? 4 : 0;
    constexpr unsigned int fd_offset = offsetof(seccomp_data, args[0]) + low_half;
    constexpr unsigned int count_offset = offsetof(seccomp_data, args[2]) + low_half;
    constexpr size_t block = 4;
    const size_t blocks = writes.size();
    std::vector<sock_filter> program = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_write, 0, static_cast<unsigned char>(blocks * block)),
    };
    for (size_t i = 0; i < blocks; ++i) {
        unsigned char to_nothing = static_cast<unsigned char>((blocks - i - 1) * block + 1);
        program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, fd_offset));
        program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned int>(writes[i].fd), 0, 2));
        program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, count_offset));
        program.push_back(BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, writes[i].shorter_than, 0, to_nothing));
    }
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | 0));
    sock_fprog filter = {static_cast<unsigned short>(program.size()), program.data()};

    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {
        ADD_FAILURE() << "PR_SET_NO_NEW_PRIVS: " << strerror(errno);
        return false;
    }
    // Every thread of the process, the setters' threads of the test included.
    if (syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_TSYNC, &filter) == 0)
        return true;
    if (errno != ENOSYS)
        ADD_FAILURE() << "seccomp: " << strerror(errno);
    return false;
}

}  // namespace lights_test
