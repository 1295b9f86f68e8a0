// The hand-off rules take every address the login page navigates to. The first byte picks the
// channel (the channels whose rules differ, and one that has none of its own); the rest is the
// address.

#include "FuzzCheck.h"

#include <algorithm>

#include "launcher/HandOff.h"
#include "platform/web/WebAddress.h"

namespace {

constexpr int kChannels[] = {1, 17, 83, 40, 974, 0};

// A plan that hands over gives the game window a web address, passed on whole: nothing the
// engine would cut it at (a NUL) or read as the end of a line.
void CheckHandOff(const THandOff &h, std::string_view url, bool before) {
    if (h.Rule == THandOffRule::None) {
        FUZZ_CHECK(h.Steps.empty());
        return;
    }
    // A refused navigation is cancelled before it happens; one that completed is left alone.
    if (h.Rule == THandOffRule::Refused) {
        if (before)
            FUZZ_CHECK(h.Steps.size() == 1 && h.Steps[0] == THandOffStep::CancelNavigation);
        else
            FUZZ_CHECK(h.Steps.empty());
        return;
    }
    FUZZ_CHECK(!h.Steps.empty());
    FUZZ_CHECK(IsWebAddress(h.Address));
    FUZZ_CHECK(h.Address.find_first_of(std::string_view("\0\r\n", 3)) == std::string::npos);
    // Only a control character (escaped inside, dropped at the ends) changes an address that is
    // handed over whole.
    const bool plain = std::none_of(url.begin(), url.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    });
    if (h.Rule != THandOffRule::LoadGameRequest && h.Rule != THandOffRule::LoadGameUrl && plain)
        FUZZ_CHECK(h.Address == url);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size == 0)
        return 0;
    const int channel = kChannels[data[0] % std::size(kChannels)];
    const std::string_view url = fuzz::Bytes(data + 1, size - 1);

    // Cutting the marker's prefix drops whole characters only: what is left is the end of
    // the address and never starts inside a character; valid text stays valid.
    const std::string cut = CutLoadGamePrefix(url);
    FUZZ_CHECK(cut.size() <= url.size());
    FUZZ_CHECK(url.ends_with(cut));
    FUZZ_CHECK(cut.empty() || !fuzz::IsContinuationByte(cut[0]));
    if (fuzz::IsUtf8(url))
        FUZZ_CHECK(fuzz::IsUtf8(cut));

    CheckHandOff(BeforeNavigateHandOff(channel, url), url, true);
    CheckHandOff(CompletedNavigationHandOff(channel, url), url, false);
    return 0;
}
