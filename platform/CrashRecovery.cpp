/*
 * Chooses between reload and crash page by unsigned tick difference, which survives a wrap.
 */
#include "platform/CrashRecovery.h"

TCrashAction TCrashRecovery::ProcessEnded(DWORD now) {
    const bool repeated = FLastEnd && DWORD(now - *FLastEnd) < kRepeatWindowMs;
    FLastEnd = now;
    return repeated ? TCrashAction::ShowCrashPage : TCrashAction::Reload;
}
