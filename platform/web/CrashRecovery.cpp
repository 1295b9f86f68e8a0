/*
 * Times successive process ends to choose between a reload and the crash page.
 */
#include "platform/web/CrashRecovery.h"

TCrashAction TCrashRecovery::ProcessEnded(std::uint32_t now) {
    // Unsigned subtraction survives a tick wrap: from 0xFFFFFF00 to 0x100 is 512 ms.
    const bool repeated = FLastEnd && std::uint32_t(now - *FLastEnd) < kRepeatWindowMs;
    FLastEnd = now;
    return repeated ? TCrashAction::ShowCrashPage : TCrashAction::Reload;
}
