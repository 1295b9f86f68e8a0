/*
 * Lists network adapters and looks up their hardware addresses. Both queries walk a fresh
 * interface list through one shared filter, so they accept the same adapters and nothing is cached
 * between calls. An adapter that has gone since it was listed is simply not found.
 */
#include "platform/linux/LinuxNetwork.h"

#include <algorithm>
#include <functional>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/socket.h>

namespace {

// Calls visit(index, address) for every link-layer entry with a usable hardware address.
bool ForEachHardwareAdapter(const std::function<void(unsigned, const TAdapterAddress &)> &visit) {
    ifaddrs *list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;
    for (ifaddrs *a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_PACKET || (a->ifa_flags & IFF_LOOPBACK))
            continue;
        const auto *ll = reinterpret_cast<const sockaddr_ll *>(a->ifa_addr);
        // The copy below takes exactly six bytes, and the index must be positive to survive the
        // cast to unsigned.
        if (ll->sll_halen != 6 || ll->sll_ifindex <= 0)
            continue;
        TAdapterAddress address;
        std::copy_n(ll->sll_addr, 6, address.begin());
        if (std::all_of(address.begin(), address.end(), [](auto b) { return b == 0; }))
            continue; // tunnels and the like report zeros: no hardware behind them
        visit(unsigned(ll->sll_ifindex), address);
    }
    freeifaddrs(list);
    return true;
}

} // namespace

bool TLinuxNetworkAdapters::Enumerate(std::vector<unsigned> &adapters) {
    adapters.clear();
    if (!ForEachHardwareAdapter(
            [&](unsigned index, const TAdapterAddress &) { adapters.push_back(index); }))
        return false;
    std::sort(adapters.begin(), adapters.end());
    // unique drops only neighbouring duplicates, so the sort has to come first.
    adapters.erase(std::unique(adapters.begin(), adapters.end()), adapters.end());
    return true;
}

void TLinuxNetworkAdapters::Reset(unsigned) {}

// The first matching entry wins, and address is left untouched when the result is false.
bool TLinuxNetworkAdapters::Status(unsigned adapter, TAdapterAddress &address) {
    bool found = false;
    bool listed = ForEachHardwareAdapter([&](unsigned index, const TAdapterAddress &a) {
        if (index == adapter && !found) {
            address = a;
            found = true;
        }
    });
    return listed && found;
}
