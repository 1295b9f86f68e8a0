/*
 * Turns the first listed network adapter's address into the text for channel 17's start page:
 * AdapterText picks the adapter, GetOneMac queries it and FormatAdapterAddress writes the digits.
 */
#include "launcher/AdapterAddress.h"

#include "launcher/LauncherRules.h"

#include <vector>

std::string FormatAdapterAddress(const TAdapterAddress &address) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (std::uint8_t b : address) {
        text += kDigits[b >> 4];
        text += kDigits[b & 0x0F];
    }
    return text;
}

std::string GetOneMac(INetworkAdapters &adapters, unsigned adapter) {
    adapters.Reset(adapter);
    TAdapterAddress address{};
    // A failed query gives the empty text and not the ten zeros, because AdapterText overwrites
    // its default with whatever comes back from here.
    if (!adapters.Status(adapter, address))
        return {};
    return FormatAdapterAddress(address);
}

std::string AdapterText(INetworkAdapters *adapters) {
    std::string text = kDefaultAdapterText;
    std::vector<unsigned> listed;
    if (adapters && adapters->Enumerate(listed) && !listed.empty())
        text = GetOneMac(*adapters, listed.front());
    return text;
}

std::string StartPageWithAdapterText(int channel, INetworkAdapters *adapters) {
    if (channel != 17)
        return StartPageAddress(channel, {});
    return StartPageAddress(channel, AdapterText(adapters));
}
