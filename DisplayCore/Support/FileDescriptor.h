#pragma once

#include <string_view>

namespace lumenta {

// Owns an open file descriptor and closes it when it goes (a negative one is none).
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor();
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    // Closes now; the errno of a failed close, else 0.
    int close();

private:
    int fd_;
};

// Writes every byte, going on after interruptions; 0, or the errno of the failed write.
int writeAll(int fd, std::string_view bytes);

}  // namespace lumenta
