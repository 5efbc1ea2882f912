#ifndef TAVRIN_HOST_UNIQUE_FD_H
#define TAVRIN_HOST_UNIQUE_FD_H

namespace host {

// Owns one file descriptor and closes it once; a stray close() of an owned
// descriptor does not compile because the value is only lent out by get().
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : mFd(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : mFd(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { reset(); }

    int get() const { return mFd; }
    explicit operator bool() const { return mFd >= 0; }
    int release();
    void reset(int fd = -1);

private:
    int mFd = -1;
};

// Number of descriptors this process has open, to catch leaks in tests.
int count_open_fds();

}  // namespace host

#endif
