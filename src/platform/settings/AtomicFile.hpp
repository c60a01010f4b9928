#pragma once
// Replacing a file so that a crash at any moment leaves either the old file or the new one.
//
// The new text goes to "<path>.tmp" in the same directory, is flushed to the disk, and is then
// renamed over the old file; the directory is flushed last so the rename itself survives a power
// cut. A leftover "<path>.tmp" means a write never reached its rename: the old file still stands.
#include <functional>
#include <string>
#include <string_view>

namespace platform {

enum class WriteStage {
    TempOpened,       // the temporary file exists, empty
    HalfWritten,      // half of the text is in the temporary file
    TempWritten,      // all of it, not yet flushed
    TempSynced,       // flushed and closed, not yet renamed
    Renamed,          // the new file stands under the real name
    DirectorySynced,  // done
};

struct AtomicFile {
    static bool write(const std::string& path, std::string_view contents, std::string& error);
    static std::string tempPath(const std::string& path) { return path + ".tmp"; }

    // Called at every stage of a write. Crash tests install one that ends the process on the spot.
    using Probe = std::function<void(WriteStage)>;
    static void setProbe(Probe probe);
};

}  // namespace platform
