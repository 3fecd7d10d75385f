#include "Backup.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace filesave {

namespace {

// %LOCALAPPDATA%\scenario-composer\ with its separator, made if missing; empty without it.
std::wstring localFolder() {
    wchar_t buffer[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(L"LOCALAPPDATA", buffer, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return {};
    std::wstring folder(buffer, length);
    if (folder.back() != L'\\')
        folder += L'\\';
    folder += L"scenario-composer";
    if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return {};
    return folder + L'\\';
}

// A security descriptor that lets the process's user alone read, write and delete, and takes
// nothing from the folder. Under Wine, which gives the user's rights to the group too, the
// Linux mode is 660 less the umask: 640 under the usual one.
class UserOnly {
public:
    UserOnly() {
        HANDLE token = nullptr;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
            return;
        DWORD size = 0;
        GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        user_.resize(size / sizeof(uint64_t) + 1);
        const bool known =
            size > 0 && GetTokenInformation(token, TokenUser, user_.data(), size, &size);
        CloseHandle(token);
        if (!known)
            return;
        PSID sid = reinterpret_cast<TOKEN_USER*>(user_.data())->User.Sid;
        acl_.resize(
            (sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(sid)) / sizeof(uint64_t) + 1);
        auto* acl = reinterpret_cast<ACL*>(acl_.data());
        valid_ =
            InitializeAcl(acl, static_cast<DWORD>(acl_.size() * sizeof(uint64_t)), ACL_REVISION) &&
            AddAccessAllowedAce(acl, ACL_REVISION, FILE_GENERIC_READ | FILE_GENERIC_WRITE | DELETE,
                                sid) &&
            InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) &&
            SetSecurityDescriptorDacl(&descriptor_, TRUE, acl, FALSE) &&
            SetSecurityDescriptorControl(&descriptor_, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
        attributes_.nLength = sizeof attributes_;
        attributes_.lpSecurityDescriptor = &descriptor_;
        attributes_.bInheritHandle = FALSE;
    }
    UserOnly(const UserOnly&) = delete;
    UserOnly& operator=(const UserOnly&) = delete;

    // Null when the user could not be told: nothing is made then.
    SECURITY_ATTRIBUTES* get() { return valid_ ? &attributes_ : nullptr; }

private:
    std::vector<uint64_t> user_; // TOKEN_USER, aligned
    std::vector<uint64_t> acl_;
    SECURITY_DESCRIPTOR descriptor_{};
    SECURITY_ATTRIBUTES attributes_{};
    bool valid_ = false;
};

} // namespace

bool Backup::Keep(const std::string& path, std::string_view earlier) {
    if (keepAt(Widen(FolderOf(path)), L"", earlier))
        return true;
    const std::wstring folder = localFolder();
    const std::wstring full = FullPath(path);
    const std::wstring file = full.substr(full.find_last_of(L'\\') + 1);
    return !folder.empty() && !file.empty() && keepAt(folder, file, earlier);
}

// In `folder`: "scn-backup-XXXXXXXX.bak", or "<named>.XXXXXXXX.bak" when `named` is given.
bool Backup::keepAt(const std::wstring& folder, const std::wstring& named,
                    std::string_view earlier) {
    UserOnly userOnly;
    if (!userOnly.get())
        return false;
    for (int attempt = 0; attempt < 16; ++attempt) {
        wchar_t digits[16];
        std::swprintf(digits, 16, L"%08lx", NextDraw());
        DWORD error = ERROR_SUCCESS;
        if (!file_.Create(folder +
                              (named.empty() ? L"scn-backup-" + std::wstring(digits)
                                             : named + L"." + digits) +
                              L".bak",
                          GENERIC_WRITE | DELETE, error, userOnly.get())) {
            if (NameTaken(error))
                continue;
            return false;
        }
        if (WriteAll(file_.get(), earlier) && FlushFileBuffers(file_.get()) && file_.Keep())
            return true;
        file_.Close();
        return false;
    }
    return false;
}

} // namespace filesave
