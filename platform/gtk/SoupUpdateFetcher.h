#pragma once
// The update check's transfers on Linux, and its services as the GTK backend installs them.
//
// Implements: HTTPS GETs on libsoup 3 on the program's main loop, with the system's CA store
// (or, in the development host only, a test CA alone), no redirects, a size limit and a
// timeout; the download written 0600 into a file of its own. OpenSSL's cryptography.
// Does not yet: resume a download, or follow a redirect to another https address.

// Makes these the platform's update services.
void InstallSoupUpdateServices();
