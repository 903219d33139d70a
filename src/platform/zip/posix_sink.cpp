/*
 * Writes ZIP entries on POSIX: NewFile creates each file under a unique temporary name in its
 * final folder, PosixFile writes it and Commit renames it into place, and destruction without
 * Commit unlinks the temporary file.
 */
#include "platform/zip/posix_sink.h"

#if !defined(_WIN32)

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/zip/temp_names.h"

namespace zip {

namespace {

// Shared by all sinks and threads of the process; with the pid in the prefix, temporary names also
// differ between processes.
std::atomic<unsigned long> g_counter{0};

bool EnsureFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0777) == 0) return true;
    struct stat info {};
    // An EEXIST failure counts only when the existing name is a folder (stat follows links), so a
    // plain file of that name fails.
    return errno == EEXIST && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

class PosixFile : public OutputFile {
public:
    PosixFile(int fd, std::string temp, std::string final) : fd_(fd), temp_(std::move(temp)), final_(std::move(final)) {}
    ~PosixFile() override {
        if (fd_ >= 0) close(fd_);
        if (!committed_) unlink(temp_.c_str());
    }
    bool Write(const std::uint8_t* data, std::size_t size) override {
        while (size > 0) {
            const ssize_t n = write(fd_, data, size);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            data += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }
    bool Commit() override {
        const int fd = fd_;
        // Cleared before close so the destructor never closes the descriptor a second time, even
        // when close fails.
        fd_ = -1;
        if (close(fd) != 0) return false;
        committed_ = rename(temp_.c_str(), final_.c_str()) == 0;
        return committed_;
    }

private:
    int fd_;
    bool committed_ = false;
    std::string temp_, final_;
};

}  // namespace

PosixSink::PosixSink(std::string target)
    : target_(std::move(target)), tempPrefix_(kTempNamePrefix + std::to_string(getpid()) + "-") {}

std::string PosixSink::Join(const EntryPath& path, std::size_t count) const {
    std::string joined = target_;
    for (std::size_t i = 0; i < count && i < path.parts.size(); ++i) {
        if (joined.empty() || joined.back() != '/') joined += '/';
        joined += path.parts[i];
    }
    return joined;
}

bool PosixSink::PrepareTarget() {
    if (target_.empty()) return false;
    // Creates each ancestor from the left; starting at index 1 skips a leading '/', and a slash
    // right after another ('a//b') is not made twice.
    for (std::size_t at = target_.find('/', 1); at != std::string::npos; at = target_.find('/', at + 1))
        if (target_[at - 1] != '/' && !EnsureFolder(target_.substr(0, at))) return false;
    return EnsureFolder(target_);
}

bool PosixSink::MakeFolder(const EntryPath& path, std::size_t count) {
    return count > 0 && EnsureFolder(Join(path, count));
}

std::unique_ptr<OutputFile> PosixSink::NewFile(const EntryPath& path) {
    if (path.parts.empty()) return nullptr;
    const std::string folder = Join(path, path.parts.size() - 1);
    // O_EXCL makes a taken name fail with EEXIST, so the next number is tried, up to 100 times;
    // any other error gives up.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temp = folder + "/" + tempPrefix_ + std::to_string(g_counter++);
        const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return std::make_unique<PosixFile>(fd, temp, Join(path, path.parts.size()));
        if (errno != EEXIST) return nullptr;
    }
    return nullptr;
}

}  // namespace zip

#endif
