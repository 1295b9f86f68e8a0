#pragma once
// The web engine's profile: the one web context every view shares, with its website data
// manager, and what the engine reads from the machine before it starts. Toolkit code only.
//
// Implements: cookies, cache and storage in folders of the program's own under the user's
// data and cache homes (named by TGtkBackendOptions::ProfileName); persistent SQLite cookies so
// a player stays logged in; a data folder that cannot be written leaves the session's data in
// memory, said once on stderr; a damaged cookie store set aside; the backend's proxy option;
// the web-content sandbox option; the browser cache model; drawing on the CPU, and frames in
// shared memory, where the machine has no GPU render node.
// A second account's program (platform/Instances.h) keeps its data in a subfolder of the
// profile's folders (TGtkBackendOptions::AccountFolder), in a process of its own.
// Does not yet: more than one profile per run; clearing data other than through the URL
// cache (WebKitUrlCache.h); the desktop's proxy settings beyond the engine's defaults.

#include "platform/gtk/Compat.h"

// The shared web context, made on first use with the backend's options.
WebKitWebContext *SharedWebContext();

// Settles what the web engine reads from the environment; called once before any thread or
// web view exists.
void PrepareWebEngineEnvironment();

// Opens an address with the desktop's program for it, which does not inherit what
// PrepareWebEngineEnvironment set for this one.
void LaunchDefaultForUri(const char *uri);

// Whether the machine has a GPU the engine could draw with (a DRM render node). Without one
// the engine's GL path runs on a software GL implementation, which costs the game page most
// of its frame rate and each web process tens of megabytes; the engine's own CPU drawing is
// faster there, so every view is set to it.
bool WebKitHasRenderNode();
