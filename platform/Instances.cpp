/*
 * Names the running program for a profile, picks the account a start plays, and forwards another
 * start's request to the single handler kept in gOtherStart. ChooseAccount stops at the first
 * claim that succeeds, so no later account gets claimed. Until SetOtherStartHandler has stored a
 * handler, OtherStartArrived does nothing.
 */
#include "platform/Instances.h"

#include "platform/Forms.h"

#include <cstdint>
#include <cstdio>

namespace {

std::function<void()> gOtherStart;

} // namespace

std::string InstanceName(int channel, std::string_view dataHome, int account) {
    // FNV-1a: short, stable across builds and systems, and no secret is needed here.
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : dataHome) {
        h ^= c;
        h *= 1099511628211ull;
    }
    // With both numbers at their longest (11 characters) the text takes 51 bytes plus the
    // terminator, so it is not cut.
    char text[80];
    std::snprintf(text, sizeof text, "tarvessa-ch%d-%016llx-%d", channel,
                  static_cast<unsigned long long>(h), account);
    return text;
}

int AllowedAccounts(int setting) {
    return setting < 1 ? 1 : setting > kMaxAccounts ? kMaxAccounts : setting;
}

int ChooseAccount(int allowed, const std::function<bool(int)> &claim) {
    for (int account = 1; account <= AllowedAccounts(allowed); ++account)
        if (claim(account))
            return account;
    return 0;
}

std::string AccountSubfolder(int account) {
    return account <= 1 ? std::string() : "account" + std::to_string(account);
}

void SetOtherStartHandler(std::function<void()> handler) {
    gOtherStart = std::move(handler);
}

void OtherStartArrived() {
    if (!gOtherStart)
        return;
    if (Application)
        Application->SafeCall([] { gOtherStart(); });
    else
        gOtherStart();
}
