#pragma once

#include "FileSystem.h"

#include <string_view>

// The ways a save goes, in the order each platform's SavePolicy.cpp takes them; the create
// step decides the kind, and the platform may change it before the commit.
class SaveCases : public SaveTarget {
public:
    enum class Kind { NewName, Replace, InPlace, Device };

    CommitResult Commit(std::string_view text) final {
        switch (kind_) {
        case Kind::NewName:
            return CommitNewName(text);
        case Kind::Replace:
            return CommitReplace(text);
        case Kind::InPlace:
            return CommitInPlace(text);
        case Kind::Device:
            return CommitDevice(text);
        }
        return CommitResult::WriteFailed;
    }

protected:
    explicit SaveCases(Kind kind) : kind_(kind) {}

    // The text goes to a temporary that appears under the name only when it is complete.
    virtual CommitResult CommitNewName(std::string_view text) = 0;
    // A complete temporary takes the place of the existing file.
    virtual CommitResult CommitReplace(std::string_view text) = 0;
    // The existing file is written over, its earlier content kept until the write is through.
    virtual CommitResult CommitInPlace(std::string_view text) = 0;
    // A pipe or device takes the text as it comes, within a few seconds.
    virtual CommitResult CommitDevice(std::string_view text) = 0;

    Kind kind_;
};
