#pragma once
// The URL cache over the web engine's own website data (the shared context's data manager).
//
// Implements: an entry for every kind of cached data the engine holds for a site (memory
// cache, disk cache, offline application cache, cache storage, service-worker registrations),
// named "<kind>:<site>", and a cookie entry per site ("cookie:<site>", marked
// COOKIE_CACHE_ENTRY); enumeration over one snapshot of the store taken by FindFirst;
// deletion of exactly one kind of data for one site; search patterns as URL prefixes;
// batches of deletions (IUrlCache::BeginDeleteBatch), carried out at the batch's end with
// one engine call per set of kinds, the calls running side by side, since a call costs about
// the same for thirty sites as for one.
// The engine answers asynchronously: each call waits for its answers by running the main
// loop, so the windows repaint and follow moves meanwhile, while presses, keys and close
// requests are held back (GtkBackendHoldInput); it gives up after a while with ERROR_TIMEOUT.
// Does not yet: sizes and local file names of entries; local storage, IndexedDB and other
// non-cache data (not cache, and not the cleaner's business).

// Makes the engine's store the platform's URL cache. Called when the backend is installed.
void InstallWebKitUrlCache();
