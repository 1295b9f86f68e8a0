#include "platform/win32/Win32Network.h"

#include <windows.h>

#include <cstring>
#include <nb30.h>

namespace {

// An NCB cleared the way the calls expect; value-initialised, so no field is left out.
NCB ClearedNcb(UCHAR command, UCHAR adapter) {
    NCB ncb;
    std::memset(&ncb, 0, sizeof ncb);
    ncb.ncb_command = command;
    ncb.ncb_lana_num = adapter;
    return ncb;
}

} // namespace

bool TWin32NetworkAdapters::Enumerate(std::vector<unsigned> &adapters) {
    adapters.clear();
    LANA_ENUM list;
    std::memset(&list, 0, sizeof list);
    NCB ncb = ClearedNcb(NCBENUM, 0);
    ncb.ncb_buffer = reinterpret_cast<PUCHAR>(&list);
    ncb.ncb_length = sizeof list;
    if (Netbios(&ncb) != NRC_GOODRET)
        return false;
    for (UCHAR i = 0; i < list.length && i < MAX_LANA + 1; ++i)
        adapters.push_back(list.lana[i]);
    return true;
}

void TWin32NetworkAdapters::Reset(unsigned adapter) {
    NCB ncb = ClearedNcb(NCBRESET, UCHAR(adapter));
    Netbios(&ncb);
}

bool TWin32NetworkAdapters::Status(unsigned adapter, TAdapterAddress &address) {
    // The adapter's status comes first, then the names registered on it: room for all.
    struct {
        ADAPTER_STATUS Status;
        NAME_BUFFER Names[30];
    } answer;
    std::memset(&answer, 0, sizeof answer);
    NCB ncb = ClearedNcb(NCBASTAT, UCHAR(adapter));
    std::memset(ncb.ncb_callname, ' ', NCBNAMSZ);
    ncb.ncb_callname[0] = '*';
    ncb.ncb_buffer = reinterpret_cast<PUCHAR>(&answer);
    ncb.ncb_length = sizeof answer;
    if (Netbios(&ncb) != NRC_GOODRET)
        return false;
    std::memcpy(address.data(), answer.Status.adapter_address, address.size());
    return true;
}
