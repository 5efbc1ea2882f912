/*
 * Closes an owned descriptor on reset or destruction, and counts this process's open descriptors
 * from /proc/self/fd.
 */
#include <host/unique_fd.h>

#include <dirent.h>
#include <unistd.h>

namespace host {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept
{
    if (this != &other)
        reset(other.release());
    return *this;
}

int UniqueFd::release()
{
    int fd = mFd;
    mFd = -1;
    return fd;
}

void UniqueFd::reset(int fd)
{
    if (mFd >= 0)
        ::close(mFd);
    mFd = fd;
}

int count_open_fds()
{
    DIR* dir = opendir("/proc/self/fd");
    // -1 when /proc cannot be read.
    if (!dir)
        return -1;
    int count = 0;
    while (dirent* entry = readdir(dir)) {
        // Skips the "." and ".." entries.
        if (entry->d_name[0] != '.')
            ++count;
    }
    closedir(dir);
    return count - 1;  // the directory's own descriptor
}

}  // namespace host
