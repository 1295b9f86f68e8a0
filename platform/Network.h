#pragma once
// The machine's network adapters, in two stages: list them, then ask one of them for its
// hardware address.

#include <array>
#include <cstdint>
#include <vector>

// Six bytes of an adapter's hardware address, in the order the adapter reports them.
using TAdapterAddress = std::array<std::uint8_t, 6>;

class INetworkAdapters {
public:
    virtual ~INetworkAdapters() = default;
    // The adapters that have a hardware address, in a stable order; false when the system
    // cannot list them. An adapter is named by a number the other two calls take.
    virtual bool Enumerate(std::vector<unsigned> &adapters) = 0;
    // Brings the adapter's query state back to its start; its outcome does not matter.
    virtual void Reset(unsigned adapter) = 0;
    // The adapter's hardware address; false when the query fails.
    virtual bool Status(unsigned adapter, TAdapterAddress &address) = 0;
};

// The installed service; null when none is installed (no request can then be made).
INetworkAdapters *NetworkAdapters();
void SetNetworkAdapters(INetworkAdapters *adapters);
