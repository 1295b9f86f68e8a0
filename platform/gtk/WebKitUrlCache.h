#pragma once
// The URL cache over the web engine's own website data (the shared context's data manager).
//
// Implements: an entry for every kind of cached data the engine holds for a site (memory
// cache, disk cache, offline application cache, cache storage, service-worker registrations),
// named "<kind>:<site>", and a cookie entry per site ("cookie:<site>", marked
// COOKIE_CACHE_ENTRY); enumeration over one snapshot of the store taken by FindFirst;
// deletion of exactly one kind of data for one site; search patterns as URL prefixes.
// The engine answers asynchronously: each call waits for its answer by running the main
// loop, with presses, keys and close requests held back meanwhile (GtkBackendHoldInput), and
// gives up after a while with ERROR_TIMEOUT.
// Does not yet: sizes and local file names of entries; local storage, IndexedDB and other
// non-cache data (not cache, and not the cleaner's business).

// Makes the engine's store the platform's URL cache. Called when the backend is installed.
void InstallWebKitUrlCache();
