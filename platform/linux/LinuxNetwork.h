#pragma once
// Network adapters on Linux, read from the kernel's interface list (no toolkit, no root).
//
// Implements: the adapters that have a six-byte hardware address, loopback and all-zero
// addresses left out, ordered by interface index; the address of one of them. Adapters are
// named by their interface index. Reset does nothing: the kernel keeps no query state that
// a reset would clear, and resetting the adapter itself would cut the player's connection.

#include "platform/Network.h"

class TLinuxNetworkAdapters final : public INetworkAdapters {
public:
    bool Enumerate(std::vector<unsigned> &adapters) override;
    void Reset(unsigned adapter) override;
    bool Status(unsigned adapter, TAdapterAddress &address) override;
};
