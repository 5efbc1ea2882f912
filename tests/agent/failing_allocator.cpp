// Preloaded into the agent by the allocation-failure sweep, the way libdbus
// tests itself: allocation number ALLOC_FAIL_AT, counted from the start of
// the program's main, fails as if memory had run out, once; every other
// allocation goes on to the allocator that comes next (the C library's, or a
// sanitizer's). Counting from main keeps the numbers the same whatever the
// loader, the C++ runtime or a sanitizer allocate before it.
//
// The file named by ALLOC_FAIL_LOG receives "failed N", the caller of the
// allocation that failed and its stack, and "crash S", the instruction and
// the stack when the program then dies of signal S, each frame as
// backtrace_symbols_fd writes it. The caller and the instruction come first
// because the stack ends early where a library has no unwind tables, as
// Debian's ARM libraries have not.
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

using Malloc = void* (*)(size_t);
using Calloc = void* (*)(size_t, size_t);
using Realloc = void* (*)(void*, size_t);
using Free = void (*)(void*);
using Main = int (*)(int, char**, char**);
using StartMain = int (*)(Main, int, char**, void (*)(), void (*)(), void (*)(), void*);

struct Allocator {
    Malloc malloc;
    Calloc calloc;
    Realloc realloc;
    Free free;
};

Allocator next;
std::atomic<bool> resolving{false};

// Resolved on first use. dlsym may allocate then (older C libraries do,
// for their error state), from inside our own malloc: that allocation
// fails, which dlsym copes with.
bool resolve_next()
{
    if (next.free)
        return true;
    if (resolving.exchange(true))
        return false;
    next.malloc = reinterpret_cast<Malloc>(dlsym(RTLD_NEXT, "malloc"));
    next.calloc = reinterpret_cast<Calloc>(dlsym(RTLD_NEXT, "calloc"));
    next.realloc = reinterpret_cast<Realloc>(dlsym(RTLD_NEXT, "realloc"));
    next.free = reinterpret_cast<Free>(dlsym(RTLD_NEXT, "free"));
    resolving = false;
    return true;
}

Main program_main;
std::atomic<bool> counting{false};
std::atomic<unsigned long> allocations{0};
unsigned long fail_at;
int log_fd = -1;

void write_text(const char* text)
{
    ssize_t written = write(log_fd, text, strlen(text));
    (void)written;
}

void write_stack(const char* event, unsigned long number, void* where)
{
    char line[64];
    void* frames[64];
    int depth;

    if (log_fd < 0)
        return;
    snprintf(line, sizeof(line), "%s %lu\n", event, number);
    write_text(line);
    backtrace_symbols_fd(&where, 1, log_fd);
    depth = backtrace(frames, 64);
    backtrace_symbols_fd(frames, depth, log_fd);
}

// Whether this allocation, made from `caller`, is the one to fail; the
// stack is written with counting off, so that nothing the writing
// allocates is counted.
bool fails_now(void* caller)
{
    if (!counting)
        return false;
    if (allocations.fetch_add(1) + 1 != fail_at)
        return false;
    counting = false;
    write_stack("failed", fail_at, caller);
    counting = true;
    errno = ENOMEM;
    return true;
}

void* interrupted_instruction(void* context)
{
    const mcontext_t& machine = static_cast<ucontext_t*>(context)->uc_mcontext;

#if defined(__x86_64__)
    return reinterpret_cast<void*>(machine.gregs[REG_RIP]);
#elif defined(__i386__)
    return reinterpret_cast<void*>(machine.gregs[REG_EIP]);
#elif defined(__arm__)
    return reinterpret_cast<void*>(machine.arm_pc);
#elif defined(__aarch64__)
    return reinterpret_cast<void*>(machine.pc);
#else
#error "the failing allocator does not know this processor's program counter"
#endif
}

// The handler runs once: the signal's default action then ends the process
// as it would have without us, sent from outside or raised by a fault.
void on_crash(int sig, siginfo_t* info, void* context)
{
    (void)info;
    counting = false;
    write_stack("crash", static_cast<unsigned long>(sig), interrupted_instruction(context));
    raise(sig);
}

void install_crash_handlers()
{
    struct sigaction sa;

    memset(&sa, 0, sizeof(sa));
    sa.sa_sigaction = on_crash;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_SIGINFO | SA_RESETHAND | SA_NODEFER;
    for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT})
        sigaction(sig, &sa, nullptr);
}

int counting_main(int argc, char** argv, char** envp)
{
    const char* at = getenv("ALLOC_FAIL_AT");
    const char* log = getenv("ALLOC_FAIL_LOG");
    void* frame;

    fail_at = at ? strtoul(at, nullptr, 10) : 0;
    if (log)
        log_fd = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    // The first backtrace loads the unwinder, which allocates.
    backtrace(&frame, 1);
    install_crash_handlers();
    counting = true;
    return program_main(argc, argv, envp);
}

}  // namespace

extern "C" int __libc_start_main(Main main, int argc, char** argv, void (*init)(), void (*fini)(),
                                 void (*rtld_fini)(), void* stack_end)
{
    auto start = reinterpret_cast<StartMain>(dlsym(RTLD_NEXT, "__libc_start_main"));

    program_main = main;
    return start(counting_main, argc, argv, init, fini, rtld_fini, stack_end);
}

extern "C" void* malloc(size_t size)
{
    if (!resolve_next())
        return nullptr;
    return fails_now(__builtin_return_address(0)) ? nullptr : next.malloc(size);
}

extern "C" void* calloc(size_t count, size_t size)
{
    if (!resolve_next())
        return nullptr;
    return fails_now(__builtin_return_address(0)) ? nullptr : next.calloc(count, size);
}

extern "C" void* realloc(void* ptr, size_t size)
{
    if (!resolve_next())
        return nullptr;
    return fails_now(__builtin_return_address(0)) ? nullptr : next.realloc(ptr, size);
}

extern "C" void free(void* ptr)
{
    if (resolve_next())
        next.free(ptr);
}

// A sanitizer's strdup does not go through malloc, the C library's does:
// copying here counts every strdup once, in every build.
extern "C" char* strdup(const char* text)
{
    size_t size = strlen(text) + 1;
    char* copy;

    if (!resolve_next())
        return nullptr;
    if (fails_now(__builtin_return_address(0)))
        return nullptr;
    copy = static_cast<char*>(next.malloc(size));
    if (copy)
        memcpy(copy, text, size);
    return copy;
}
