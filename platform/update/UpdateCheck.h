#pragma once
// The update check of one start: fetch the channel's description and its detached signature,
// decide, and (where the program installs updates itself) fetch the installer and check it
// against what the description says, before anyone is told that a new version is there.
//
// The cryptography and the transfers are the system's (UpdateServices.h); this file only
// decides, so every refusal is a row of a table test. A refusal is told once through the log
// and never to the player; a refused download is removed before the refusal is told.

#include "platform/update/UpdateDescription.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class IUpdateCrypto;
class IUpdateFetcher;

// The channel's update settings, fixed when the program is built. Without an address or a key
// the program asks nobody anything.
struct TUpdateSettings {
    std::string DescriptionUrl; // https; its signature is at the same address + ".sig"
    std::string PublicKey;      // the operator's public key (PEM, EC P-256)
    // Development host only: a CA file that is the only one trusted for the update's transfers,
    // and a version to take as the running one (a test's "older" program).
    std::string TestCaFile;
    std::string RunningVersion;
    bool Enabled() const { return !DescriptionUrl.empty() && !PublicKey.empty(); }
};

enum class TUpdateVerdict {
    Found,
    Unavailable,  // the description could not be fetched
    NoSignature,  // it has no signature, or the signature could not be fetched
    BadSignature, // the signature does not verify with the channel's key
    Unreadable,   // signed, but not a description
    OtherChannel,
    NotNewer,
    Expired,
    NotHttps,
    DownloadFailed,
    SizeMismatch,
    HashMismatch,
};

// What the log says of a refusal, without the program's name: "the update description's
// signature does not verify".
std::string UpdateVerdictText(TUpdateVerdict verdict);

struct TRunningProgram {
    int Channel = 0;
    std::string Version;
    std::int64_t Now = 0; // seconds since 1970 UTC
};

struct TDescriptionJudgement {
    TUpdateVerdict Verdict = TUpdateVerdict::Unavailable;
    std::optional<TUpdateDescription> Description; // when Found
    std::string Detail;                            // what made an unreadable one unreadable
};

// The decision on a fetched description. The signature is checked first, over the exact bytes,
// and nothing of an unsigned text is read.
TDescriptionJudgement JudgeDescription(std::string_view text,
                                       const std::optional<std::string> &signature,
                                       std::string_view publicKey, IUpdateCrypto &crypto,
                                       const TRunningProgram &running);

// The decision on a downloaded installer: its size, then its SHA-256.
TUpdateVerdict JudgeDownload(const TUpdateDescription &description,
                             const std::filesystem::path &file, IUpdateCrypto &crypto);

class TUpdateCheck {
public:
    TUpdateCheck(TUpdateSettings settings, TRunningProgram running, IUpdateCrypto &crypto,
                 IUpdateFetcher &fetcher, std::function<void(const std::string &)> log);
    ~TUpdateCheck();

    // Where the installer is downloaded to; empty where the program does not install updates
    // itself (on Linux the system's package manager does), and then nothing is downloaded.
    std::filesystem::path DownloadFolder;
    // A newer version of this channel was found (and, with a download folder, its installer
    // is in `installer` and matches the description).
    std::function<void(const TUpdateDescription &, const std::filesystem::path &installer)> OnFound;
    // Any refusal, after it has been told (tests and the development host watch it).
    std::function<void(TUpdateVerdict)> OnRefused;

    // Starts the check; only the first call of a start does anything.
    void Start();
    bool Started() const { return FStarted; }

private:
    void Described(std::optional<std::string> text);
    void Signed(const std::string &text, std::optional<std::string> signature);
    void Downloaded(const TUpdateDescription &d, const std::filesystem::path &part, bool ok);
    void Refuse(TUpdateVerdict verdict, const std::string &detail = {});
    void ForgetOldDownloads();

    TUpdateSettings FSettings;
    TRunningProgram FRunning;
    IUpdateCrypto &FCrypto;
    IUpdateFetcher &FFetcher;
    std::function<void(const std::string &)> FLog;
    bool FStarted = false;
    // Callbacks of transfers still under way after the check is gone find this expired.
    std::shared_ptr<TUpdateCheck *> FSelf;
};
