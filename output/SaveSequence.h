// The one sequence of a save, over the few file calls that each platform makes: which call
// comes when, and what a failure at each step leaves.
#pragma once

#include "FileSystem.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// How a temporary's publishing ended: under the name; refused because a file now stands there
// (only without replacing: the temporary stays for TakeTheNameOver); or refused otherwise, the
// temporary gone.
enum class Published { Done, NameTaken, Refused };

// The ways a save goes, decided by the platform's create step.
enum class SaveKind {
    NewName, // the text goes to a temporary that appears under the name only when complete
    Replace, // a complete temporary takes the place of the existing file
    InPlace, // the file is written over, its earlier content kept until the write is through
    Device,  // a pipe or device takes the text as it comes, within a few seconds
};

// The file calls of one save, on one platform, made by its create step with the target open.
class FileCalls {
public:
    virtual ~FileCalls() = default;

    // The whole text in the temporary, on disk.
    virtual bool WriteTemporary(std::string_view text) = 0;
    // Gives the temporary the target's name, over the file there when `replace`.
    virtual Published PublishTemporary(bool replace) = 0;
    // The published name on disk too.
    virtual bool SyncName() = 0;
    // The file that another program made at the name meanwhile, taken as the create step would
    // have taken it: Replace (with a temporary of its own) or InPlace; nullopt when refused.
    virtual std::optional<SaveKind> TakeTheNameOver() = 0;
    // After a replace was refused: the existing file, ready to be written in place; false when
    // that is refused too.
    virtual bool ReopenForInPlace() = 0;

    // The file's content before the save.
    virtual bool ReadEarlier(std::string& earlier) = 0;
    // A complete copy of `earlier` on disk, beside the file or in the user's own folder.
    virtual bool KeepBackup(std::string_view earlier) = 0;
    // Deletes that copy, once the file holds a whole text again.
    virtual void DropBackup() = 0;
    // `bytes` into the file at `offset`; `written` tells how far it got.
    virtual bool WriteAt(std::string_view bytes, std::size_t offset, std::size_t& written) = 0;
    virtual bool Truncate(std::size_t size) = 0;
    virtual bool Sync() = 0;

    // All of `text` into a pipe or device, within a few seconds.
    virtual bool WriteInTime(std::string_view text) = 0;
};

// One save: the platform's calls in the one order for its kind, and the fallbacks when a name
// is taken or a rename refused.
class SaveSequence : public SaveTarget {
public:
    SaveSequence(SaveKind kind, std::unique_ptr<FileCalls> files)
        : kind_(kind), files_(std::move(files)) {}

    CommitResult Commit(std::string_view text) override;

private:
    CommitResult commitNewName(std::string_view text);
    CommitResult commitReplace(std::string_view text);
    CommitResult commitInPlace(std::string_view text);

    SaveKind kind_;
    std::unique_ptr<FileCalls> files_;
};
