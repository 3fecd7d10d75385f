#include "SaveSequence.h"

#include <algorithm>

CommitResult SaveSequence::Commit(std::string_view text) {
    switch (kind_) {
    case SaveKind::NewName:
        return commitNewName(text);
    case SaveKind::Replace:
        return commitReplace(text);
    case SaveKind::InPlace:
        return commitInPlace(text);
    case SaveKind::Device:
        return files_->WriteInTime(text) ? CommitResult::Saved : CommitResult::WriteFailed;
    }
    return CommitResult::WriteFailed;
}

CommitResult SaveSequence::commitNewName(std::string_view text) {
    if (!files_->WriteTemporary(text))
        return CommitResult::WriteFailed;
    switch (files_->PublishTemporary(false)) {
    case Published::Done:
        return files_->SyncName() ? CommitResult::Saved : CommitResult::WriteFailed;
    case Published::Refused:
        return CommitResult::Refused;
    case Published::NameTaken:
        break;
    }
    // Another program made the file since the create step; it is saved over like any existing
    // file, the text being in hand already.
    const std::optional<SaveKind> taken = files_->TakeTheNameOver();
    if (!taken)
        return CommitResult::Refused;
    kind_ = *taken;
    return kind_ == SaveKind::Replace ? commitReplace(text) : commitInPlace(text);
}

CommitResult SaveSequence::commitReplace(std::string_view text) {
    if (!files_->WriteTemporary(text))
        return CommitResult::WriteFailed;
    if (files_->PublishTemporary(true) == Published::Done)
        return files_->SyncName() ? CommitResult::Saved : CommitResult::WriteFailed;
    // A rename that is not allowed (a sticky folder, a mount point, a file taken meanwhile)
    // leaves writing in place, the earlier file standing as it was.
    if (!files_->ReopenForInPlace())
        return CommitResult::Refused;
    kind_ = SaveKind::InPlace;
    return commitInPlace(text);
}

// The file keeps its identity: the same file, links, owner and attributes. Its earlier content
// is kept, in memory and in a complete backup on disk, until the new text is through, and put
// back if writing fails. Without a backup nothing is written: a kill part-way would lose the
// earlier content.
CommitResult SaveSequence::commitInPlace(std::string_view text) {
    std::string earlier;
    if (!files_->ReadEarlier(earlier) || !files_->KeepBackup(earlier))
        return CommitResult::WriteFailed;

    std::size_t written = 0;
    bool truncated = false;
    if (files_->WriteAt(text, 0, written) &&
        (text.size() >= earlier.size() || (truncated = files_->Truncate(text.size()))) &&
        files_->Sync()) {
        files_->DropBackup();
        return CommitResult::Saved;
    }
    // Only what was overwritten goes back, so that restoring needs no room that the failed
    // write could not get; then the length as it was.
    const std::size_t touched = truncated ? earlier.size() : std::min(written, earlier.size());
    std::size_t restoredBytes = 0;
    const bool restored =
        files_->WriteAt(std::string_view(earlier).substr(0, touched), 0, restoredBytes) &&
        files_->Truncate(earlier.size()) && files_->Sync();
    // Should even that fail, the backup stays for the user.
    if (restored)
        files_->DropBackup();
    return CommitResult::WriteFailed;
}
