#ifndef TAVRIN_HOST_PROCESS_H
#define TAVRIN_HOST_PROCESS_H

#include <host/unique_fd.h>

#include <sys/types.h>

#include <chrono>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace host {

struct ProcessResult {
    bool exited = false;    // ended through exit(); status holds the code
    int status = -1;        // exit code, or the signal number when !exited
    bool timed_out = false; // killed because it outlived the timeout
    std::string out;
    std::string err;
};

struct ProcessOptions {
    std::vector<std::string> env;  // "NAME=value", added to or replacing this process's environment
    std::string input;             // written to the child's standard input, which is then closed
    std::chrono::milliseconds timeout{30000};
};

// A child process whose standard output and error are collected by a
// background thread. Killed and reaped when the object goes.
class Child {
public:
    Child(const std::vector<std::string>& argv, const ProcessOptions& options = {});
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child();

    pid_t pid() const { return mPid; }
    std::string out() const;
    std::string err() const;

    // Waits until standard output (or error) holds the text; false on timeout
    // or when the child closed its output first.
    bool wait_for_out(const std::string& text, std::chrono::milliseconds timeout) const;
    bool wait_for_err(const std::string& text, std::chrono::milliseconds timeout) const;
    // First line of standard output, without its line feed; empty on timeout.
    std::string first_line(std::chrono::milliseconds timeout) const;

    void signal(int sig) const;
    // Whether the child has ended; it is still there for wait() to collect.
    bool ended() const;
    // Waits for the end (killing the child after the timeout) and returns all it wrote.
    ProcessResult wait(std::chrono::milliseconds timeout = std::chrono::milliseconds(30000));

private:
    bool wait_for(const std::string Child::*stream, const std::string& text,
                  std::chrono::milliseconds timeout) const;
    void collect(UniqueFd out, UniqueFd err);

    pid_t mPid = -1;
    bool mReaped = false;
    ProcessResult mResult;
    mutable std::mutex mMutex;
    mutable std::condition_variable mChanged;
    std::string mOut;
    std::string mErr;
    bool mClosed = false;
    std::atomic<bool> mStop{false};
    std::thread mReader;
};

// Runs a program to its end and returns what it wrote and how it ended.
ProcessResult run_process(const std::vector<std::string>& argv, const ProcessOptions& options = {});

}  // namespace host

#endif
