/*
 * Holds one program-wide pointer to the adapter service, without owning it.
 */
#include "platform/Network.h"

namespace {
INetworkAdapters *gAdapters = nullptr;
}

INetworkAdapters *NetworkAdapters() {
    return gAdapters;
}

void SetNetworkAdapters(INetworkAdapters *adapters) {
    gAdapters = adapters;
}
