#include "Temporary.h"

#include <aclapi.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace filesave {

namespace {

// True when both lists grant and deny the same, entry for entry, or both are absent.
bool sameAccessList(PACL a, PACL b) {
    if (!a || !b)
        return a == b;
    if (a->AceCount != b->AceCount)
        return false;
    for (DWORD i = 0; i < a->AceCount; ++i) {
        void* aceA = nullptr;
        void* aceB = nullptr;
        if (!GetAce(a, i, &aceA) || !GetAce(b, i, &aceB))
            return false;
        const WORD size = static_cast<ACE_HEADER*>(aceA)->AceSize;
        if (size != static_cast<ACE_HEADER*>(aceB)->AceSize || std::memcmp(aceA, aceB, size) != 0)
            return false;
    }
    return true;
}

} // namespace

// Its name is "~sc", eight hex digits and ".tmp"; where that is too long for the path limit,
// "~" and hex digits up to the length of the target's name, which fits where it fits.
bool Temporary::Make(const std::string& path) {
    discard();
    const std::string folder = FolderOf(path);
    const size_t targetName = path.size() - folder.size();
    bool shortName = false;
    for (int attempt = 0; attempt < 64; ++attempt) {
        const unsigned long draw = NextDraw();
        char name[16];
        if (!shortName) {
            std::snprintf(name, sizeof name, "~sc%08lx.tmp", draw);
        } else {
            const int digits = static_cast<int>(std::max<size_t>(targetName, 4) - 1);
            const unsigned long mask = digits >= 8 ? 0xfffffffful : (1ul << (4 * digits)) - 1;
            std::snprintf(name, sizeof name, "~%0*lx", digits, draw & mask);
        }
        DWORD error = ERROR_SUCCESS;
        if (file_.Create(folder + name,
                         GENERIC_READ | GENERIC_WRITE | DELETE | WRITE_DAC | WRITE_OWNER, error))
            return true;
        // Windows says "path not found" for some paths that are only too long.
        const bool tooLong = error == ERROR_FILENAME_EXCED_RANGE || error == ERROR_PATH_NOT_FOUND;
        if (tooLong && !shortName && targetName < 15)
            shortName = true;
        else if (!NameTaken(error))
            return false;
    }
    return false;
}

bool Temporary::Publish(const std::wstring& name, bool replace, DWORD& error) {
    if (!file_.Keep()) {
        error = GetLastError();
        return false;
    }
    const size_t bytes = name.size() * sizeof(wchar_t);
    // FILE_RENAME_INFO ends in the name; 8-byte words keep its handle member aligned.
    std::vector<uint64_t> buffer((sizeof(FILE_RENAME_INFO) + bytes) / sizeof(uint64_t) + 1);
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = replace ? TRUE : FALSE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(bytes);
    std::copy(name.begin(), name.end(), rename->FileName);
    if (SetFileInformationByHandle(file_.get(), FileRenameInfo, rename,
                                   static_cast<DWORD>(buffer.size() * sizeof(uint64_t)))) {
        // The rename is on disk too before the save counts as done.
        FlushFileBuffers(file_.get());
        file_.Close();
        return true;
    }
    error = GetLastError();
    file_.Unkeep();
    return false;
}

bool TakeOver(HANDLE file, DWORD attributes, HANDLE temp) {
    FILE_BASIC_INFO basic{};
    basic.FileAttributes =
        attributes & (FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED |
                      FILE_ATTRIBUTE_OFFLINE | FILE_ATTRIBUTE_TEMPORARY);
    if (basic.FileAttributes == 0)
        basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    if (!SetFileInformationByHandle(temp, FileBasicInfo, &basic, sizeof basic))
        return false;
    // A volume without access rights (FAT on a memory stick) has none to carry over.
    DWORD volumeFlags = 0;
    if (GetVolumeInformationByHandleW(file, nullptr, 0, nullptr, nullptr, &volumeFlags, nullptr,
                                      0) &&
        !(volumeFlags & FILE_PERSISTENT_ACLS))
        return true;

    const SECURITY_INFORMATION parts =
        OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
    PSID owner = nullptr, group = nullptr, tempOwner = nullptr, tempGroup = nullptr;
    PACL dacl = nullptr, tempDacl = nullptr;
    PSECURITY_DESCRIPTOR described = nullptr, tempDescribed = nullptr;
    if (GetSecurityInfo(file, SE_FILE_OBJECT, parts, &owner, &group, &dacl, nullptr, &described) !=
        ERROR_SUCCESS)
        return false;
    bool taken = false;
    SECURITY_DESCRIPTOR_CONTROL control = 0, tempControl = 0;
    DWORD revision = 0;
    if (GetSecurityDescriptorControl(described, &control, &revision) &&
        GetSecurityInfo(temp, SE_FILE_OBJECT, parts, &tempOwner, &tempGroup, &tempDacl, nullptr,
                        &tempDescribed) == ERROR_SUCCESS &&
        GetSecurityDescriptorControl(tempDescribed, &tempControl, &revision)) {
        // Only what differs is set: setting even the same owner may need a privilege, and Wine
        // maps rights that are set back to a Unix mode loosely (the rights of a mode 644 file,
        // set again, gave 775), where the temporary's own ones keep the mode.
        SECURITY_INFORMATION toSet = 0;
        if (!sameAccessList(dacl, tempDacl) ||
            (control & SE_DACL_PROTECTED) != (tempControl & SE_DACL_PROTECTED))
            toSet |= DACL_SECURITY_INFORMATION |
                     ((control & SE_DACL_PROTECTED) ? PROTECTED_DACL_SECURITY_INFORMATION
                                                    : UNPROTECTED_DACL_SECURITY_INFORMATION);
        if (owner && tempOwner && !EqualSid(owner, tempOwner))
            toSet |= OWNER_SECURITY_INFORMATION;
        if (group && tempGroup && !EqualSid(group, tempGroup))
            toSet |= GROUP_SECURITY_INFORMATION;
        taken = toSet == 0 || SetSecurityInfo(temp, SE_FILE_OBJECT, toSet, owner, group, dacl,
                                              nullptr) == ERROR_SUCCESS;
    }
    LocalFree(tempDescribed);
    LocalFree(described);
    return taken;
}

} // namespace filesave
