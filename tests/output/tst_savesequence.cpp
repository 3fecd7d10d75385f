// The one sequence of a save over file calls in memory, with a failure planted at each step:
// what each kind of save leaves at the name, in the temporary and in the backup.
#include "SaveRows.h"
#include "SaveSequence.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// A folder of one name, its temporary and its backup. A call listed in `failing` as
// "<call>:<n>" fails the n-th time it is made; a failing WriteAt still writes `partialBytes`.
struct MemoryFiles : FileCalls {
    std::optional<std::string> atName;
    std::optional<std::string> temporary;
    std::optional<std::string> backup;
    std::set<std::string> failing;
    std::size_t partialBytes = 0;
    bool anotherProgramTakesTheName = false;
    std::optional<SaveKind> takenAs = SaveKind::Replace;
    std::vector<std::string> problems; // what no sequence may do

    bool Fails(const std::string& call) {
        return failing.count(call + ":" + std::to_string(++made_[call])) != 0;
    }

    bool WriteTemporary(std::string_view text) override {
        if (Fails("WriteTemporary"))
            return false;
        temporary = std::string(text);
        return true;
    }
    Published PublishTemporary(bool replace) override {
        if (!replace && anotherProgramTakesTheName && !atName) {
            atName = "theirs";
            return Published::NameTaken;
        }
        if (Fails("Publish") || (!replace && atName)) {
            temporary.reset();
            return Published::Refused;
        }
        atName = std::move(temporary);
        temporary.reset();
        return Published::Done;
    }
    bool SyncName() override { return !Fails("SyncName"); }
    std::optional<SaveKind> TakeTheNameOver() override {
        if (takenAs != SaveKind::Replace)
            temporary.reset();
        return takenAs;
    }
    bool ReopenForInPlace() override { return !Fails("Reopen"); }
    bool ReadEarlier(std::string& earlier) override {
        if (Fails("ReadEarlier") || !atName)
            return false;
        earlier = *atName;
        return true;
    }
    bool KeepBackup(std::string_view earlier) override {
        if (Fails("KeepBackup"))
            return false;
        backup = std::string(earlier);
        return true;
    }
    void DropBackup() override { backup.reset(); }
    bool WriteAt(std::string_view bytes, std::size_t offset, std::size_t& written) override {
        if (!backup)
            problems.push_back("wrote over the file with no backup kept");
        const bool fails = Fails("WriteAt");
        written = fails ? std::min(partialBytes, bytes.size()) : bytes.size();
        std::string& file = *atName;
        if (file.size() < offset + written)
            file.resize(offset + written);
        file.replace(offset, written, bytes.substr(0, written));
        return !fails;
    }
    bool Truncate(std::size_t size) override {
        if (Fails("Truncate"))
            return false;
        atName->resize(size);
        return true;
    }
    bool Sync() override { return !Fails("Sync"); }
    bool WriteInTime(std::string_view text) override {
        if (Fails("WriteInTime"))
            return false;
        atName = atName.value_or("") + std::string(text);
        return true;
    }

private:
    std::map<std::string, int> made_;
};

struct Row {
    const char* name;
    SaveKind kind;
    std::optional<std::string> earlier; // at the name before; none: no file
    std::string text;
    std::set<std::string> failing;
    CommitResult result;
    std::optional<std::string> after; // at the name afterwards
    std::optional<std::string> backupLeft;
    std::size_t partialBytes = 0;
    bool anotherProgramTakesTheName = false;
    std::optional<SaveKind> takenAs = SaveKind::Replace;
};
void PrintTo(const Row& row, std::ostream* os) {
    *os << row.name;
}

class SaveSequenceCases : public ::testing::TestWithParam<Row> {};

TEST_P(SaveSequenceCases, LeavesTheNameWholeAndNothingBeside) {
    const Row& row = GetParam();
    auto owned = std::make_unique<MemoryFiles>();
    MemoryFiles& files = *owned;
    files.atName = row.earlier;
    files.failing = row.failing;
    files.partialBytes = row.partialBytes;
    files.anotherProgramTakesTheName = row.anotherProgramTakesTheName;
    files.takenAs = row.takenAs;
    SaveSequence save(row.kind, std::move(owned));

    EXPECT_EQ(save.Commit(row.text), row.result);
    EXPECT_EQ(files.atName, row.after);
    EXPECT_EQ(files.backup, row.backupLeft);
    EXPECT_EQ(files.temporary, std::nullopt) << "a temporary left beside the file";
    EXPECT_EQ(files.problems, std::vector<std::string>());
}

const std::string Earlier = "EARLIER\r\n";
const std::string Longer = "A NEW, LONGER TEXT\r\n";
const std::string Shorter = "NEW\r\n";
using K = SaveKind;
using R = CommitResult;

INSTANTIATE_TEST_SUITE_P(
    Save, SaveSequenceCases,
    ::testing::Values(
        // A new name appears only with the whole text.
        Row{"NewName", K::NewName, {}, Longer, {}, R::Saved, Longer, {}},
        Row{"NewNameTemporaryFails",
            K::NewName,
            {},
            Longer,
            {"WriteTemporary:1"},
            R::WriteFailed,
            {},
            {}},
        Row{"NewNameRefused", K::NewName, {}, Longer, {"Publish:1"}, R::Refused, {}, {}},
        Row{"NewNameNotDurable",
            K::NewName,
            {},
            Longer,
            {"SyncName:1"},
            R::WriteFailed,
            Longer,
            {}},
        // Another program made the file meanwhile: saved over as the create step would have.
        Row{"NameTakenThenReplaced", K::NewName, {}, Longer, {}, R::Saved, Longer, {}, 0, true},
        Row{"NameTakenThenInPlace",
            K::NewName,
            {},
            Shorter,
            {},
            R::Saved,
            Shorter,
            {},
            0,
            true,
            K::InPlace},
        Row{"NameTakenAndRefused",
            K::NewName,
            {},
            Longer,
            {},
            R::Refused,
            "theirs",
            {},
            0,
            true,
            std::nullopt},
        // A file of its own is replaced whole, or written in place where the rename is refused.
        Row{"Replace", K::Replace, Earlier, Shorter, {}, R::Saved, Shorter, {}},
        Row{"ReplaceTemporaryFails",
            K::Replace,
            Earlier,
            Shorter,
            {"WriteTemporary:1"},
            R::WriteFailed,
            Earlier,
            {}},
        Row{"ReplaceRefusedThenInPlace",
            K::Replace,
            Earlier,
            Shorter,
            {"Publish:1"},
            R::Saved,
            Shorter,
            {}},
        Row{"ReplaceRefusedAndReopenRefused",
            K::Replace,
            Earlier,
            Shorter,
            {"Publish:1", "Reopen:1"},
            R::Refused,
            Earlier,
            {}},
        // In place: the earlier text in a backup until the new one is through, and put back
        // when the write fails at any step.
        Row{"InPlaceLonger", K::InPlace, Earlier, Longer, {}, R::Saved, Longer, {}},
        Row{"InPlaceShorter", K::InPlace, Earlier, Shorter, {}, R::Saved, Shorter, {}},
        Row{"InPlaceEmpty", K::InPlace, Earlier, "", {}, R::Saved, "", {}},
        Row{"InPlaceUnreadable",
            K::InPlace,
            Earlier,
            Shorter,
            {"ReadEarlier:1"},
            R::WriteFailed,
            Earlier,
            {}},
        Row{"InPlaceWithoutBackupWritesNothing",
            K::InPlace,
            Earlier,
            Shorter,
            {"KeepBackup:1"},
            R::WriteFailed,
            Earlier,
            {}},
        Row{"InPlaceWriteStopsPartway",
            K::InPlace,
            Earlier,
            Longer,
            {"WriteAt:1"},
            R::WriteFailed,
            Earlier,
            {},
            12},
        Row{"InPlaceWriteStopsAtOnce",
            K::InPlace,
            Earlier,
            Longer,
            {"WriteAt:1"},
            R::WriteFailed,
            Earlier,
            {},
            0},
        Row{"InPlaceTruncateFails",
            K::InPlace,
            Earlier,
            Shorter,
            {"Truncate:1"},
            R::WriteFailed,
            Earlier,
            {}},
        Row{"InPlaceSyncFails",
            K::InPlace,
            Earlier,
            Longer,
            {"Sync:1"},
            R::WriteFailed,
            Earlier,
            {}},
        // The put-back itself fails (it got as far as the write did): the backup stays.
        Row{"InPlaceRestoreFailsBackupStays",
            K::InPlace,
            Earlier,
            Longer,
            {"WriteAt:1", "WriteAt:2"},
            R::WriteFailed,
            Earlier,
            Earlier,
            4},
        // A device takes the text as it comes.
        Row{"Device", K::Device, "", Longer, {}, R::Saved, Longer, {}},
        Row{"DeviceFails", K::Device, "", Longer, {"WriteInTime:1"}, R::WriteFailed, "", {}}),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

// The saves that every platform runs, as the create step would send them down the sequence.
class SharedSaveRows : public ::testing::TestWithParam<SaveRow> {};

TEST_P(SharedSaveRows, LeaveExactlyTheText) {
    const SaveRow& row = GetParam();
    auto owned = std::make_unique<MemoryFiles>();
    MemoryFiles& files = *owned;
    files.atName = row.earlier;
    const SaveKind kind = !row.earlier     ? SaveKind::NewName
                          : row.secondLink ? SaveKind::InPlace
                                           : SaveKind::Replace;
    SaveSequence save(kind, std::move(owned));
    EXPECT_EQ(save.Commit(row.text), CommitResult::Saved);
    EXPECT_EQ(files.atName, row.text);
    EXPECT_EQ(files.backup, std::nullopt);
    EXPECT_EQ(files.temporary, std::nullopt);
    EXPECT_EQ(files.problems, std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Save, SharedSaveRows, ::testing::ValuesIn(SaveRows()),
                         [](const ::testing::TestParamInfo<SaveRow>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
