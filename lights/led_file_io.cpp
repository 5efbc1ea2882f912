#define LOG_TAG "lights"

#include "led_file_io.h"

#include <cutils/log.h>

#include <errno.h>
#include <fcntl.h>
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
        // A driver that takes nothing will take nothing the next time too:
        // repeating would spin forever with lights_lock held.
        if (done == 0)
            return -EIO;
        written += static_cast<size_t>(done);
    }
    return 0;
}

// The text of "%d\n", built by hand: snprintf alone would cost about as much
// as the write on a fast LED file, and the backlight is written on every
// change of screen brightness.
static size_t format_value(int32_t value, char text[20])
{
    char digits[12];
    size_t count = 0;
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    size_t length = 0;
    if (value < 0)
        text[length++] = '-';
    while (count > 0)
        text[length++] = digits[--count];
    text[length++] = '\n';
    return length;
}

int write_prop(struct led_file* file, int32_t value)
{
    if (file->fd < 0)
        return 0;
    char text[20];
    size_t length = format_value(value, text);
    return write_text(file->fd, text, length);
}
