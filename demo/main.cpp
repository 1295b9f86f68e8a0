// tarvessa-demo-site: serves the demo operator's pages on 127.0.0.1 until SIGINT/SIGTERM.
//
//   tarvessa-demo-site [--port N]
//
// Prints exactly one line, "listening http://127.0.0.1:PORT", once requests are accepted. Use
// that address directly, or as the HTTP proxy for the operator's *.example addresses.
#include "demo/DemoSite.h"
#include "tests/loopback/LoopbackServer.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <pthread.h>
#include <string>
#include <string_view>

namespace {

int Usage() {
    std::cerr << "usage: tarvessa-demo-site [--port N]   (N = 0 picks a free port)\n";
    return 2;
}

bool ParsePort(std::string_view text, uint16_t &port) {
    if (text.empty() || text.size() > 5)
        return false;
    unsigned value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value > 65535)
        return false;
    port = static_cast<uint16_t>(value);
    return true;
}

} // namespace

int main(int argc, char **argv) {
    uint16_t port = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--port" && i + 1 < argc) {
            if (!ParsePort(argv[++i], port))
                return Usage();
        } else if (arg.starts_with("--port=")) {
            if (!ParsePort(arg.substr(7), port))
                return Usage();
        } else {
            return Usage();
        }
    }

    // Block the stop signals before the server thread starts so that it inherits the mask and
    // only sigwait() below ever sees them.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    try {
        LoopbackServer server(port);
        InstallDemoSite(server);
        std::cout << "listening " << server.ProxyUrl() << std::endl;

        int received = 0;
        sigwait(&stop, &received);
    } catch (const std::exception &e) {
        std::cerr << "tarvessa-demo-site: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
