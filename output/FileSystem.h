#pragma once

#include <memory>
#include <string>
#include <string_view>

// How a commit ended. Refused: the system refused to create or replace the file, only now
// (a refusal, not a failed write); WriteFailed: any other failure.
enum class CommitResult { Saved, Refused, WriteFailed };

// One save of one file, as the platform does it. Made by FileSystem::Create once the target
// could be opened or created for reading and writing; the text is fetched only after that.
class SaveTarget {
public:
    virtual ~SaveTarget() = default;
    // Puts `text` in the file, all of it or nothing: on failure the file holds what it held
    // before (a new name does not exist) and nothing is left beside it; a pipe or device keeps
    // what it took. May throw std::bad_alloc, with the same guarantee.
    virtual CommitResult Commit(std::string_view text) = 0;
    // Destroyed without a successful Commit, it leaves the file system as it found it.
};

// The file calls of the platform. Tests put an in-memory one in its place.
class FileSystem {
public:
    virtual ~FileSystem() = default;
    // Opens or creates the file at `path` (as typed: relative to the current folder) for
    // reading and writing; nullptr when the system refuses.
    virtual std::unique_ptr<SaveTarget> Create(const std::string& path) = 0;
};

// The file system of the platform the program runs on.
FileSystem& PlatformFileSystem();
