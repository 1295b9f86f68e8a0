#pragma once
// The cleaner's rules, apart from the dialog so that they can be tried against any store:
// the YES gate and the walk over the URL cache.

#include "platform/UrlCache.h"

#include <string_view>

// True when the text is exactly three characters that lower-case to "yes". Nothing is
// trimmed, and full-width letters are other characters, so they never pass.
bool YesGate(std::string_view text);

// Deletes every entry of the store but cookies. The walk follows the last status: an entry in
// the buffer is handled and the next one asked for; "insufficient buffer" allocates the size
// the store asked for and asks for the same entry again; anything else (the end of the store
// or a failure) ends it, and the enumeration is closed. Failed deletions are ignored.
// The deletions form one batch of the store (IUrlCache::BeginDeleteBatch), ended before the
// enumeration is closed, and ended in every case.
// A store that answers "insufficient buffer" without asking for more room than the buffer
// already has ends the walk too, rather than being asked the same question forever.
void WalkUrlCache(IUrlCache &cache);

// The buffer the walk starts with.
inline constexpr DWORD kCacheEntryBufferSize = 4096;
