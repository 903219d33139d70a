// The ZIP sink of the native (POSIX) build: paths are byte strings joined with "/", entry names
// are used as their bytes (UTF-8 names stay UTF-8). Not built for Windows.
#pragma once

#if !defined(_WIN32)

#include <string>

#include "platform/zip/zip_extract.h"

namespace zip {

class PosixSink : public Sink {
public:
    explicit PosixSink(std::string target);
    bool PrepareTarget() override;
    bool MakeFolder(const EntryPath& path, std::size_t count) override;
    std::unique_ptr<OutputFile> NewFile(const EntryPath& path) override;

private:
    std::string Join(const EntryPath& path, std::size_t count) const;
    std::string target_;
    std::string tempPrefix_;  // ".zip-part-<pid>-": the process id is asked once
};

}  // namespace zip

#endif
