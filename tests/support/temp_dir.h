// A private directory for one test's files, removed with everything in it,
// and what a file holds.
#pragma once

#include <string>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Every byte of the file at `path`; empty when it cannot be read.
std::string FileBytes(const std::string& path);
