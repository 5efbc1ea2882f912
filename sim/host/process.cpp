/*
 * Runs a program with its standard streams on pipes and gathers what it writes. The constructor
 * forks and execs with a merged environment, writes and closes all the input, then starts a reader
 * thread in collect() that appends to mOut and mErr under mMutex and notifies mChanged, on which
 * the wait_for family blocks. wait() polls waitpid until the child is reaped, killing it at the
 * deadline, then stops and joins the reader and copies both buffers into mResult; the destructor
 * does the same for a child not yet reaped.
 */
#include <host/process.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <stdexcept>

extern char** environ;

namespace host {

namespace {

// Entries are keyed by the text before the first '=', so an extra one replaces an inherited one:
// inherited LANG=C plus extra LANG=en gives only LANG=en. The result comes out sorted by name.
std::vector<std::string> merged_environment(const std::vector<std::string>& extra)
{
    std::map<std::string, std::string> vars;
    for (char** entry = environ; *entry; ++entry) {
        std::string item(*entry);
        vars[item.substr(0, item.find('='))] = item;
    }
    for (const std::string& item : extra)
        vars[item.substr(0, item.find('='))] = item;
    std::vector<std::string> out;
    for (auto& [name, item] : vars)
        out.push_back(item);
    return out;
}

std::vector<char*> c_strings(std::vector<std::string>& items)
{
    std::vector<char*> out;
    for (std::string& item : items)
        out.push_back(item.data());
    out.push_back(nullptr);
    return out;
}

void make_pipe(UniqueFd& read_end, UniqueFd& write_end)
{
    int fds[2];
    // O_CLOEXEC keeps these descriptors out of the executed program; the dup2 copies in the child
    // lack the flag and so survive as its standard streams.
    if (pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("pipe2: ") + std::strerror(errno));
    read_end.reset(fds[0]);
    write_end.reset(fds[1]);
}

// A write may take only part of the text, hence the loop; any error but EINTR, such as EPIPE from
// a child that closed its input, ends it quietly.
void write_all(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

}  // namespace

Child::Child(const std::vector<std::string>& argv, const ProcessOptions& options)
{
    std::vector<std::string> args = argv;
    std::vector<std::string> env = merged_environment(options.env);
    std::vector<char*> c_args = c_strings(args);
    std::vector<char*> c_env = c_strings(env);

    UniqueFd in_read, in_write, out_read, out_write, err_read, err_write;
    make_pipe(in_read, in_write);
    make_pipe(out_read, out_write);
    make_pipe(err_read, err_write);

    mPid = fork();
    if (mPid < 0)
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (mPid == 0) {
        dup2(in_read.get(), STDIN_FILENO);
        dup2(out_write.get(), STDOUT_FILENO);
        dup2(err_write.get(), STDERR_FILENO);
        // The signal mask survives execve, so without this a signal blocked in this process would
        // stay blocked in the program.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        // execve does not search PATH, so argv[0] must be a path; on failure the child reports on
        // its error pipe and exits with 127.
        execve(c_args[0], c_args.data(), c_env.data());
        const char message[] = "exec failed\n";
        ssize_t ignored = ::write(STDERR_FILENO, message, sizeof(message) - 1);
        (void)ignored;
        _exit(127);
    }
    // The parent drops the child's ends; otherwise the output pipes never report end of file and
    // the child never sees the end of its input.
    in_read.reset();
    out_write.reset();
    err_write.reset();
    // A child that exits without reading its input must not kill us with SIGPIPE.
    ::signal(SIGPIPE, SIG_IGN);
    write_all(in_write.get(), options.input);
    in_write.reset();
    mReader = std::thread(&Child::collect, this, std::move(out_read), std::move(err_read));
}

Child::~Child()
{
    // After a completed wait() nothing is sent, so no signal reaches a pid that may since have
    // been reused.
    if (!mReaped) {
        ::kill(mPid, SIGKILL);
        wait(std::chrono::milliseconds(5000));
    }
}

void Child::collect(UniqueFd out, UniqueFd err)
{
    pollfd fds[2] = {{out.get(), POLLIN, 0}, {err.get(), POLLIN, 0}};
    int open_count = 2;
    char buffer[4096];
    // A grandchild may keep the pipes open after the child is gone; wait()
    // then stops the reader instead of waiting for it forever.
    while (open_count > 0 && !mStop) {
        if (poll(fds, 2, 100) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // A negative fd marks a stream already at its end; POLLHUP and POLLERR are read too,
            // so a closed pipe yields the zero read that ends it.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            ssize_t n = ::read(fds[i].fd, buffer, sizeof(buffer));
            if (n < 0 && errno == EINTR)
                continue;
            std::lock_guard<std::mutex> lock(mMutex);
            if (n <= 0) {
                fds[i].fd = -1;
                --open_count;
            } else {
                (i == 0 ? mOut : mErr).append(buffer, static_cast<size_t>(n));
            }
            // Waiters re-check the whole buffer after every read, so a text split across reads, as
            // "rea" then "dy", is still found.
            mChanged.notify_all();
        }
    }
    std::lock_guard<std::mutex> lock(mMutex);
    mClosed = true;
    mChanged.notify_all();
}

std::string Child::out() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mOut;
}

std::string Child::err() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mErr;
}

// The wait also ends once the reader has finished, and the result then needs the text itself, so a
// stream closed without the text gives false at once rather than after the timeout.
bool Child::wait_for(const std::string Child::*stream, const std::string& text,
                     std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(mMutex);
    return mChanged.wait_for(lock, timeout, [&] {
        return (this->*stream).find(text) != std::string::npos || mClosed;
    }) && (this->*stream).find(text) != std::string::npos;
}

bool Child::wait_for_out(const std::string& text, std::chrono::milliseconds timeout) const
{
    return wait_for(&Child::mOut, text, timeout);
}

bool Child::wait_for_err(const std::string& text, std::chrono::milliseconds timeout) const
{
    return wait_for(&Child::mErr, text, timeout);
}

std::string Child::first_line(std::chrono::milliseconds timeout) const
{
    // Example: output "abc\ndef" gives "abc"; output "abc" with no line feed gives empty.
    if (!wait_for_out("\n", timeout))
        return std::string();
    std::lock_guard<std::mutex> lock(mMutex);
    return mOut.substr(0, mOut.find('\n'));
}

void Child::signal(int sig) const
{
    if (!mReaped)
        ::kill(mPid, sig);
}

bool Child::ended() const
{
    siginfo_t info;

    if (mReaped)
        return true;
    // The only way to tell "not ended yet" from "ended" under WNOHANG is a zeroed si_pid; WNOWAIT
    // leaves the child unreaped for wait().
    info.si_pid = 0;
    return waitid(P_PID, static_cast<id_t>(mPid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == mPid;
}

ProcessResult Child::wait(std::chrono::milliseconds timeout)
{
    if (mReaped)
        return mResult;
    // Polls every 2 ms so the deadline can be checked; at the deadline the child gets SIGKILL once
    // and the loop goes on until it is reaped.
    auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    for (;;) {
        pid_t done = waitpid(mPid, &status, WNOHANG);
        if (done == mPid || (done < 0 && errno != EINTR))
            break;
        if (std::chrono::steady_clock::now() >= deadline && !mResult.timed_out) {
            mResult.timed_out = true;
            ::kill(mPid, SIGKILL);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    mReaped = true;
    {
        std::unique_lock<std::mutex> lock(mMutex);
        // Gives the reader up to a second to drain what the child wrote; a grandchild still
        // holding the pipes costs only this second before mStop ends the reader.
        mChanged.wait_for(lock, std::chrono::seconds(1), [&] { return mClosed; });
    }
    mStop = true;
    if (mReader.joinable())
        mReader.join();
    mResult.exited = WIFEXITED(status);
    mResult.status = WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status);
    std::lock_guard<std::mutex> lock(mMutex);
    mResult.out = mOut;
    mResult.err = mErr;
    return mResult;
}

ProcessResult run_process(const std::vector<std::string>& argv, const ProcessOptions& options)
{
    Child child(argv, options);
    return child.wait(options.timeout);
}

}  // namespace host
