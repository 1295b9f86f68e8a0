/*
 * Runs one update check as a chain of asynchronous steps: Start fetches the description, Described
 * fetches its signature, Signed judges both and may start a download, and Downloaded judges the
 * file. The chain ends in OnFound or in Refuse, unless the check is destroyed first. The two Judge
 * functions hold the decisions and keep no state, so they work without a running check. Transfer
 * callbacks hold only a weak reference to FSelf, which lets the check be destroyed while a
 * transfer is under way. DownloadFolder must be set before Start, which already cleans that
 * folder.
 */
#include "platform/update/UpdateCheck.h"

#include "platform/update/UpdateServices.h"

#include <system_error>

namespace {
// A description is a few lines and a signature a few dozen bytes: anything much larger is not
// one, and is not read whole.
constexpr std::size_t kDescriptionLimit = 4096;
constexpr std::size_t kSignatureLimit = 1024;
} // namespace

// The switch has no default, so a compiler can warn when a new verdict lacks a text. The last
// return serves only values outside the enumeration.
std::string UpdateVerdictText(TUpdateVerdict verdict) {
    switch (verdict) {
    case TUpdateVerdict::Found:
        return "a newer version was found";
    case TUpdateVerdict::Unavailable:
        return "the update description could not be fetched";
    case TUpdateVerdict::NoSignature:
        return "the update description has no signature";
    case TUpdateVerdict::BadSignature:
        return "the update description's signature does not verify";
    case TUpdateVerdict::Unreadable:
        return "the signed update description is not readable";
    case TUpdateVerdict::OtherChannel:
        return "the update description is for another channel";
    case TUpdateVerdict::NotNewer:
        return "the update description's version is not newer than this one";
    case TUpdateVerdict::Expired:
        return "the update description has expired";
    case TUpdateVerdict::NotHttps:
        return "the update's download address is not https";
    case TUpdateVerdict::DownloadFailed:
        return "the update could not be downloaded";
    case TUpdateVerdict::SizeMismatch:
        return "the downloaded update's size does not match its description";
    case TUpdateVerdict::HashMismatch:
        return "the downloaded update's SHA-256 does not match its description";
    }
    return "the update was refused";
}

TDescriptionJudgement JudgeDescription(std::string_view text,
                                       const std::optional<std::string> &signature,
                                       std::string_view publicKey, IUpdateCrypto &crypto,
                                       const TRunningProgram &running) {
    // The verdict starts as Unavailable and Description stays empty on every path but Found, so
    // callers must look at the verdict before using the description.
    TDescriptionJudgement j;
    if (!signature || signature->empty()) {
        j.Verdict = TUpdateVerdict::NoSignature;
        return j;
    }
    if (!crypto.VerifySignature(publicKey, text, *signature)) {
        j.Verdict = TUpdateVerdict::BadSignature;
        return j;
    }
    // The parser writes its reason straight into Detail, which Signed passes on to the log.
    auto d = ParseUpdateDescription(text, &j.Detail);
    if (!d) {
        j.Verdict = TUpdateVerdict::Unreadable;
        return j;
    }
    // The first test that fails names the verdict: an expired description of another channel is
    // reported as OtherChannel. The parser has already checked d->Version, so CompareVersions
    // gives nothing only when the running version is unreadable; that counts as 0 and refuses the
    // update as NotNewer. Expiry includes its own second: with Expires and Now both 1000, the
    // description has expired.
    if (d->Channel != running.Channel)
        j.Verdict = TUpdateVerdict::OtherChannel;
    else if (CompareVersions(d->Version, running.Version).value_or(0) <= 0)
        j.Verdict = TUpdateVerdict::NotNewer;
    else if (d->Expires <= running.Now)
        j.Verdict = TUpdateVerdict::Expired;
    else if (!IsHttpsUpdateAddress(d->Url))
        j.Verdict = TUpdateVerdict::NotHttps;
    else {
        j.Verdict = TUpdateVerdict::Found;
        j.Description = std::move(d);
    }
    return j;
}

// Found here means only that the file matches the description. The size is compared first because
// it needs no reading of the file, and a file that cannot be measured or hashed counts as a failed
// download. The hashes are compared as text, which works because both sides are lower-case
// hexadecimal.
TUpdateVerdict JudgeDownload(const TUpdateDescription &description,
                             const std::filesystem::path &file, IUpdateCrypto &crypto) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec)
        return TUpdateVerdict::DownloadFailed;
    if (size != description.Size)
        return TUpdateVerdict::SizeMismatch;
    const auto hash = crypto.FileSha256(file);
    if (!hash)
        return TUpdateVerdict::DownloadFailed;
    return *hash == description.Sha256 ? TUpdateVerdict::Found : TUpdateVerdict::HashMismatch;
}

// Crypto and fetcher are kept as references and must outlive the check. FSelf is a shared cell
// holding the address of this object; it does not own the object.
TUpdateCheck::TUpdateCheck(TUpdateSettings settings, TRunningProgram running, IUpdateCrypto &crypto,
                           IUpdateFetcher &fetcher, std::function<void(const std::string &)> log)
    : FSettings(std::move(settings)), FRunning(std::move(running)), FCrypto(crypto),
      FFetcher(fetcher), FLog(std::move(log)), FSelf(std::make_shared<TUpdateCheck *>(this)) {}

// Clearing the cell covers a callback that has already locked it; once the last owner lets go,
// later callbacks find the weak reference expired.
TUpdateCheck::~TUpdateCheck() {
    *FSelf = nullptr;
}

void TUpdateCheck::Start() {
    // A call with disabled settings leaves FStarted false. Once set, it stays set even if the
    // steps below fail, so a refused check is not tried again by this object.
    if (FStarted || !FSettings.Enabled())
        return;
    FStarted = true;
    ForgetOldDownloads();
    // The return matters: going on to Fetch after a failed CA setup would use whatever trust the
    // fetcher had before.
    if (!FSettings.TestCaFile.empty() && !FFetcher.TrustOnlyTestCa(FSettings.TestCaFile)) {
        Refuse(TUpdateVerdict::Unavailable, "the test CA could not be read");
        return;
    }
    std::weak_ptr<TUpdateCheck *> self = FSelf;
    FFetcher.Fetch(FSettings.DescriptionUrl, kDescriptionLimit,
                   [self](std::optional<std::string> text) {
                       if (auto s = self.lock(); s && *s)
                           (*s)->Described(std::move(text));
                   });
}

void TUpdateCheck::Described(std::optional<std::string> text) {
    if (!text) {
        Refuse(TUpdateVerdict::Unavailable);
        return;
    }
    // The text moves into the callback, so the signature is later verified over the very bytes
    // that were fetched. A signature that could not be fetched travels on as nothing, and
    // JudgeDescription turns it into NoSignature.
    std::weak_ptr<TUpdateCheck *> self = FSelf;
    FFetcher.Fetch(FSettings.DescriptionUrl + ".sig", kSignatureLimit,
                   [self, text = std::move(*text)](std::optional<std::string> signature) {
                       if (auto s = self.lock(); s && *s)
                           (*s)->Signed(text, std::move(signature));
                   });
}

void TUpdateCheck::Signed(const std::string &text, std::optional<std::string> signature) {
    auto j = JudgeDescription(text, signature, FSettings.PublicKey, FCrypto, FRunning);
    if (j.Verdict != TUpdateVerdict::Found) {
        Refuse(j.Verdict, j.Detail);
        return;
    }
    const TUpdateDescription d = *j.Description;
    // Without a folder the news alone is reported, with an empty installer path.
    if (DownloadFolder.empty()) {
        if (OnFound)
            OnFound(d, {});
        return;
    }
    // An installer of this version kept from an earlier start (the player was playing, or
    // said later) serves again if it still matches; anything else of that name goes.
    std::error_code ec;
    // The version can go into a file name because the parser allows only digits and dots in it, so
    // it cannot bring in a path separator. Downloaded arrives at this same name by changing the
    // extension.
    const auto kept = DownloadFolder / ("update-" + d.Version + ".exe");
    // With an error code, exists answers false on failure instead of throwing, and the code goes
    // on to a fresh download.
    if (std::filesystem::exists(kept, ec)) {
        if (JudgeDownload(d, kept, FCrypto) == TUpdateVerdict::Found) {
            if (OnFound)
                OnFound(d, kept);
            return;
        }
        std::filesystem::remove(kept, ec);
    }
    // The download goes to a name nothing runs, and gets its real name only once it matches.
    std::filesystem::create_directories(DownloadFolder, ec);
    const auto part = DownloadFolder / ("update-" + d.Version + ".part");
    std::filesystem::remove(part, ec);
    std::weak_ptr<TUpdateCheck *> self = FSelf;
    // The callback has its own copies of the description and the path, since this function returns
    // before the transfer ends. The described size is also the transfer's limit.
    FFetcher.Download(d.Url, part, d.Size, [self, d, part](bool ok) {
        if (auto s = self.lock(); s && *s)
            (*s)->Downloaded(d, part, ok);
        else {
            // With the check gone nobody will judge the file, so the callback itself removes it.
            std::error_code gone;
            std::filesystem::remove(part, gone);
        }
    });
}

void TUpdateCheck::Downloaded(const TUpdateDescription &d, const std::filesystem::path &part,
                              bool ok) {
    const TUpdateVerdict v = ok ? JudgeDownload(d, part, FCrypto) : TUpdateVerdict::DownloadFailed;
    std::error_code ec;
    if (v != TUpdateVerdict::Found) {
        std::filesystem::remove(part, ec);
        Refuse(v);
        return;
    }
    auto installer = part;
    // Only the last extension changes: "update-1.1.5.06.part" becomes "update-1.1.5.06.exe".
    installer.replace_extension(".exe");
    std::filesystem::rename(part, installer, ec);
    if (ec) {
        std::filesystem::remove(part, ec);
        Refuse(TUpdateVerdict::DownloadFailed, "the download could not be renamed");
        return;
    }
    if (OnFound)
        OnFound(d, installer);
}

void TUpdateCheck::ForgetOldDownloads() {
    // What an interrupted start left half done, and installers of versions that are not newer
    // than this one (an update that has been installed) are of no use any more.
    if (DownloadFolder.empty())
        return;
    std::error_code ec;
    // The error code overloads keep a missing folder from throwing: the loop then simply does not
    // run. An error part way ends the sweep and leaves the rest for a later start.
    for (auto it = std::filesystem::directory_iterator(DownloadFolder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const auto &path = it->path();
        const std::string name = path.filename().string();
        bool stale = path.extension() == ".part";
        if (path.extension() == ".exe" && name.rfind("update-", 0) == 0) {
            const std::string version = path.stem().string().substr(7);
            stale = CompareVersions(version, FRunning.Version).value_or(0) <= 0;
        }
        // A separate error code, so that one file that cannot be removed does not end the loop,
        // which tests ec.
        std::error_code removed;
        if (stale)
            std::filesystem::remove(path, removed);
    }
}

void TUpdateCheck::Refuse(TUpdateVerdict verdict, const std::string &detail) {
    // A detail follows in brackets: "update refused: the update description could not be fetched
    // (the test CA could not be read)".
    if (FLog)
        FLog("update refused: " + UpdateVerdictText(verdict) +
             (detail.empty() ? std::string() : " (" + detail + ")"));
    if (OnRefused)
        OnRefused(verdict);
}
