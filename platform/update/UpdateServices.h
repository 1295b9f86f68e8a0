#pragma once
// What the update check needs of the system: its cryptography (the check has none of its own)
// and its HTTPS transfers. Each system installs its own (OpenSSL and libsoup on Linux, CNG and
// WinINet on Windows); tests install fakes.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class IUpdateCrypto {
public:
    virtual ~IUpdateCrypto() = default;
    // Whether the signature (DER-encoded ECDSA over SHA-256) of the exact data verifies with
    // the public key (PEM "PUBLIC KEY", EC P-256). False for a key or signature that cannot be
    // read.
    virtual bool VerifySignature(std::string_view publicKeyPem, std::string_view data,
                                 std::string_view signature) = 0;
    // The file's SHA-256 in lower-case hexadecimal; nothing when it cannot be read.
    virtual std::optional<std::string> FileSha256(const std::filesystem::path &file) = 0;
};

class IUpdateFetcher {
public:
    virtual ~IUpdateFetcher() = default;
    // Development host only: from now on the transfers trust this CA file and nothing else,
    // so a test's server with a certificate of its own can be reached without the system's
    // store being touched. The shipped program never calls it.
    virtual bool TrustOnlyTestCa(const std::string &caFile) = 0;
    // Fetches a small document over HTTPS, asynchronously on the program's loop: its body when
    // the server answered 200 with at most `limit` bytes, nothing otherwise.
    virtual void Fetch(const std::string &url, std::size_t limit,
                       std::function<void(std::optional<std::string>)> done) = 0;
    // Downloads into `file` (made anew), at most `limit` bytes; false when the transfer failed.
    // A failed download may leave the file for the caller to remove.
    virtual void Download(const std::string &url, const std::filesystem::path &file,
                          std::uint64_t limit, std::function<void(bool)> done) = 0;
};

// Where the program installs its updates itself (Windows): the download's folder and the
// hand-off to the installer. Systems whose package manager brings updates install none.
class IUpdateInstaller {
public:
    virtual ~IUpdateInstaller() = default;
    // A folder of the channel's own data where installers are downloaded to.
    virtual std::filesystem::path DownloadFolder() = 0;
    // Has the verified installer run silently, in the scope the program was installed in,
    // once this program has ended, and the program started again after it. False when that
    // could not be arranged (the program then carries on as it is).
    virtual bool InstallAfterExit(const std::filesystem::path &installer) = 0;
};

// The installed services; null where none is installed (then no check runs).
IUpdateCrypto *UpdateCrypto();
void SetUpdateCrypto(IUpdateCrypto *crypto);
IUpdateFetcher *UpdateFetcher();
void SetUpdateFetcher(IUpdateFetcher *fetcher);
IUpdateInstaller *UpdateInstaller();
void SetUpdateInstaller(IUpdateInstaller *installer);

// Where refusals are told: standard error unless a system says otherwise (Windows' program has
// no console, so it writes a log file).
void WriteUpdateLog(const std::string &line);
void SetUpdateLog(std::function<void(const std::string &)> log);
