/*
 * Runs one save, create then commit, and turns each outcome but Saved into a CommandError.
 */
#include "SaveScenario.h"

#include "FileSystem.h"

#include <memory>

void SaveScenario(std::string_view filenameText, const std::function<std::string()>& fullText,
                  FileSystem& files) {
    // The suffix is added unconditionally: "a" gives "a.scn", "a.scn" gives "a.scn.scn".
    const std::string path = std::string(filenameText) + ".scn";
    const std::unique_ptr<SaveTarget> target = files.Create(path);
    // Refused before the text is read: nothing has changed anywhere.
    if (!target)
        throw CommandError("Cannot create file " + path);
    const std::string text = fullText();
    switch (target->Commit(text)) {
    case CommitResult::Saved:
        return;
    // A commit can still be refused after a successful create, so the message matches the one
    // above.
    case CommitResult::Refused:
        throw CommandError("Cannot create file " + path);
    case CommitResult::WriteFailed:
        break;
    }
    throw CommandError("Stream write error");
}
