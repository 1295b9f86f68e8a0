#pragma once
// Channel 17's adapter text: the machine's first network adapter address, as the operator's
// login page expects it in its "mac=" query value.

#include "platform/Network.h"

#include <string>

// Twelve upper-case hexadecimal digits, the bytes in their order, no separators.
std::string FormatAdapterAddress(const TAdapterAddress &address);

// One adapter's text: the adapter is reset (whatever comes of it), then asked for its
// address; twelve digits, or the empty text when the query fails.
std::string GetOneMac(INetworkAdapters &adapters, unsigned adapter);

// The whole adapter text: the first listed adapter's, or "0000000000" (ten zeros) when
// none is listed, the list cannot be had, or there is no adapter service. The other
// adapters are never asked.
std::string AdapterText(INetworkAdapters *adapters);

// The address the launcher opens at start for a channel, empty when it opens nothing more.
// Only channel 17 asks the adapters anything.
std::string StartPageWithAdapterText(int channel, INetworkAdapters *adapters);
