#define LOG_TAG "lights"

#include "led_file_io.h"

#include "state.h"

#include <cutils/log.h>

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

int init_prop(struct led_file* file)
{
    file->fd = -1;
    if (!file->path)
        return 0;
    int fd = open(file->path, O_RDWR);
    if (fd < 0) {
        int error = errno;
        LOGE("init_prop: %s cannot be opened (%s)\n", file->path, strerror(error));
        return -error;
    }
    file->fd = fd;
    return 0;
}

int write_text(int fd, const char* text, size_t length)
{
    size_t written = 0;
    while (written < length) {
        ssize_t done = write(fd, text + written, length - written);
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return -errno;
        }
        written += static_cast<size_t>(done);
    }
    return 0;
}

int write_prop(struct led_file* file, int32_t value)
{
    if (file->fd < 0)
        return 0;
    char text[20];
    int length = snprintf(text, sizeof(text), "%d\n", value);
    return write_text(file->fd, text, static_cast<size_t>(length));
}
