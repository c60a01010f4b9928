/*
 * The write goes through a temporary file beside the target: create, write in two halves, flush,
 * close, rename, then flush the directory. A failure between the create and the rename removes the
 * temporary file and returns false with the target untouched; once the rename succeeds the result
 * is true. The probe is one process-wide callback, run on the writing thread between those steps.
 */
#include "platform/settings/AtomicFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace platform {

namespace {
AtomicFile::Probe& probe() {
    static AtomicFile::Probe p;
    return p;
}
void reach(WriteStage stage) {
    if (probe()) probe()(stage);
}
// Reads errno, so it must run before a cleanup call such as close or unlink can overwrite it.
std::string why(const char* what, const std::string& path) {
    return std::string(what) + " " + path + ": " + std::strerror(errno);
}
// write may take fewer bytes than asked, so the loop goes on from where it stopped; a signal
// (EINTR) only repeats the call.
bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}
}  // namespace

void AtomicFile::setProbe(Probe p) { probe() = std::move(p); }

bool AtomicFile::write(const std::string& path, std::string_view contents, std::string& error) {
    const std::string temp = tempPath(path);
    // O_NOFOLLOW: a planted link must not redirect the write somewhere else.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        error = why("cannot create", temp);
        return false;
    }
    reach(WriteStage::TempOpened);
    const size_t half = contents.size() / 2;
    bool ok = writeAll(fd, contents.data(), half);
    if (ok) reach(WriteStage::HalfWritten);
    ok = ok && writeAll(fd, contents.data() + half, contents.size() - half);
    if (ok) reach(WriteStage::TempWritten);
    if (!ok) error = why("cannot write", temp);
    if (ok && ::fsync(fd) != 0) {
        error = why("cannot flush", temp);
        ok = false;
    }
    // Close runs even after a failed write, but its own error is reported only when nothing failed
    // earlier.
    if (::close(fd) != 0 && ok) {
        error = why("cannot close", temp);
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    reach(WriteStage::TempSynced);
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        error = why("cannot replace", path);
        ::unlink(temp.c_str());
        return false;
    }
    reach(WriteStage::Renamed);
    std::string dir = std::filesystem::path(path).parent_path().string();
    // A bare file name has no parent part, so the current directory is flushed.
    if (dir.empty()) dir = ".";
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        // Some file systems refuse to flush a directory; the new file is in place either way.
        ::fsync(dfd);
        ::close(dfd);
    }
    reach(WriteStage::DirectorySynced);
    return true;
}

}  // namespace platform
