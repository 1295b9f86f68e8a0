#include "tests/integration/InProcessGui.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace gui {

void InProcessEnvironment::SetUp() {
    BeforeBackend();
    std::string pattern = "/tmp/tarvessa-" + FName + "-XXXXXX";
    std::vector<char> tmpl(pattern.begin(), pattern.end());
    tmpl.push_back('\0');
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr) << "no temporary folder";
    FHome = tmpl.data();
    setenv("HOME", FHome.c_str(), 1);
    setenv("XDG_DATA_HOME", (FHome + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (FHome + "/cache").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (FHome + "/config").c_str(), 1);
    ASSERT_TRUE(InstallGtkBackend(BackendOptions())) << "no display";
    AfterBackend();
}

void InProcessEnvironment::TearDown() {
    BeforeCleanup();
    std::error_code ec;
    if (!FHome.empty())
        std::filesystem::remove_all(FHome, ec);
}

TGtkBackendOptions ProxiedEnvironment::BackendOptions() {
    FServer = new LoopbackServer;
    TGtkBackendOptions options = InProcessEnvironment::BackendOptions();
    options.Proxy = FServer->ProxyUrl();
    return options;
}

} // namespace gui
