#include "camera_ops.h"

#include <errno.h>

// The legacy library has nothing to write into the service's dump.
int camera_dump(struct camera_device*, int)
{
    return -EINVAL;
}
