#include "storage_file.h"

#include "../platform/agent.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace selvar {

File open_storage_file() {
    // O_NONBLOCK keeps open() from waiting for a writer on a FIFO; it has no
    // effect on the regular file that is actually read.
    const int fd = open(kStorageFile, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        return nullptr;
    }
    std::FILE *file = fdopen(fd, "r");
    if (!file) close(fd);
    return File(file);
}

}  // namespace selvar
