/*
 * Keeps the process-wide crypto, fetcher, installer and log that each system or test puts in
 * place. The pointers start as null and are not owned: nothing here deletes them.
 */
#include "platform/update/UpdateServices.h"

#include <cstdio>

namespace {
IUpdateCrypto *gCrypto = nullptr;
IUpdateFetcher *gFetcher = nullptr;
IUpdateInstaller *gInstaller = nullptr;
// Built on first use, so a log can be set even during static initialisation.
std::function<void(const std::string &)> &Log() {
    static std::function<void(const std::string &)> log;
    return log;
}
} // namespace

IUpdateCrypto *UpdateCrypto() {
    return gCrypto;
}

void SetUpdateCrypto(IUpdateCrypto *crypto) {
    gCrypto = crypto;
}

IUpdateFetcher *UpdateFetcher() {
    return gFetcher;
}

void SetUpdateFetcher(IUpdateFetcher *fetcher) {
    gFetcher = fetcher;
}

IUpdateInstaller *UpdateInstaller() {
    return gInstaller;
}

void SetUpdateInstaller(IUpdateInstaller *installer) {
    gInstaller = installer;
}

void WriteUpdateLog(const std::string &line) {
    // Calling an empty std::function would throw, hence the test.
    if (Log())
        Log()(line);
    else
        std::fprintf(stderr, "tarvessa-launcher: %s\n", line.c_str());
}

void SetUpdateLog(std::function<void(const std::string &)> log) {
    Log() = std::move(log);
}
