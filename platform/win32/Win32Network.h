#pragma once
// Network adapters on Windows through NetBIOS, as the operator's pages expect them.
//
// Implements: Enumerate with NCBENUM (the LAN adapter numbers, in the system's order);
// Reset with NCBRESET; Status with NCBASTAT on the name "*", whose answer starts with the
// adapter's six-byte address. A machine without NetBIOS over TCP/IP fails Enumerate cleanly.

#include "platform/Network.h"

class TWin32NetworkAdapters final : public INetworkAdapters {
public:
    bool Enumerate(std::vector<unsigned> &adapters) override;
    void Reset(unsigned adapter) override;
    bool Status(unsigned adapter, TAdapterAddress &address) override;
};
