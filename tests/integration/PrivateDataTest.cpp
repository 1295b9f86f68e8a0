// The player's data is the player's: after a real session (cookies from the server and from
// script, local storage, IndexedDB, cached responses), every folder the engine made under the
// data and cache folders is 0700 and every file 0600; a data folder an older version left
// readable by everyone is made private at the next start with nothing lost; and a program the
// launcher starts for the player still gets the session's file mask.

#include "tests/integration/GuiTest.h"
#include "tests/loopback/LoopbackServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

constexpr const char *kLoginHost = "login.lanternfall.example";

// Every folder and file under the folder whose mode is not the private one, one a line; and
// how many files there were.
std::string WiderThanPrivate(const fs::path &folder, int *files) {
    std::ostringstream out;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        struct stat st {};
        if (lstat(it->path().c_str(), &st) != 0 || S_ISLNK(st.st_mode))
            continue;
        const unsigned mode = st.st_mode & 07777;
        const bool dir = S_ISDIR(st.st_mode);
        if (!dir)
            ++*files;
        if (mode != (dir ? 0700u : 0600u))
            out << std::oct << mode << " " << it->path().string() << "\n";
    }
    return out.str();
}

unsigned ModeOf(const fs::path &path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class PrivateDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/tarvessa-private-XXXXXX";
        home = mkdtemp(tmpl);
        // The page keeps something in every store a login page might, then says so.
        server.RouteHandler(kLoginHost, "/tarvessa/login.html", [this](const RecordedRequest &) {
            LoopbackServer::Response r;
            r.Body = "<!DOCTYPE html><title>login</title><img src='/picture.png'><script>"
                     "document.cookie='player=p" +
                     std::to_string(++logins) +
                     "; max-age=86400; path=/';"
                     "localStorage.setItem('remember','player1');"
                     "var open=indexedDB.open('saves',1);"
                     "open.onupgradeneeded=function(){open.result.createObjectStore('s')};"
                     "open.onsuccess=function(){var t=open.result.transaction('s','readwrite');"
                     "t.objectStore('s').put('hunter2','login');"
                     "t.oncomplete=function(){fetch('/stored')}};"
                     "</script>";
            r.Headers.push_back({"Set-Cookie", "session=s" + std::to_string(logins) +
                                                   "; Max-Age=86400; Path=/; HttpOnly"});
            return r;
        });
        server.RouteHandler(kLoginHost, "/picture.png", [](const RecordedRequest &) {
            LoopbackServer::Response r;
            r.ContentType = "image/png";
            r.Body = std::string(4096, 'p');
            r.Headers.push_back({"Cache-Control", "max-age=86400"});
            return r;
        });
        server.Route(kLoginHost, "/stored", "text/plain", "ok");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(home, ec);
    }
    fs::path Data() const { return home + "/data/tarvessa-launcher"; }
    fs::path Cache() const { return home + "/cache/tarvessa-launcher"; }

    // One session: the page has stored everything, and the engine has had time to write it.
    void Session() {
        server.Clear();
        gui::LauncherProcess launcher(83, server.ProxyUrl(), {}, home);
        ASSERT_TRUE(gui::WaitForLauncher()) << launcher.Stderr();
        ASSERT_TRUE(server.WaitForPath("/stored", 30s)) << launcher.Stderr();
        gui::Pump(3s);
    }

    LoopbackServer server;
    std::string home;
    int logins = 0;
};

} // namespace

TEST_F(PrivateDataTest, EveryFileTheEngineWritesIsThePlayersAlone) {
    Session();
    ASSERT_TRUE(fs::exists(Data() / "cookies.sqlite"));
    for (const fs::path &folder : {Data(), Cache()}) {
        SCOPED_TRACE(folder.string());
        EXPECT_EQ(ModeOf(folder), 0700u);
        int files = 0;
        EXPECT_EQ(WiderThanPrivate(folder, &files), "");
        EXPECT_GT(files, 0);
        std::fprintf(stderr, "[ FILES    ] %d under %s\n", files, folder.c_str());
    }
    // Local storage and IndexedDB are among them, not somewhere else.
    int stores = 0;
    for (const auto &e : fs::recursive_directory_iterator(Data())) {
        const std::string p = e.path().string();
        stores +=
            p.find("localstorage") != std::string::npos || p.find("indexeddb") != std::string::npos;
    }
    EXPECT_GT(stores, 0) << "no local storage or IndexedDB under " << Data();
}

TEST_F(PrivateDataTest, WhatAnOlderVersionLeftReadableIsMadePrivateWithNothingLost) {
    Session();
    // As an older version left them: folders 0755, files 0644.
    for (const fs::path &folder : {Data(), Cache()}) {
        fs::permissions(folder, fs::perms(0755));
        for (const auto &e : fs::recursive_directory_iterator(folder))
            if (!e.is_symlink())
                fs::permissions(e.path(), fs::perms(e.is_directory() ? 0755 : 0644));
    }
    ASSERT_EQ(ModeOf(Data() / "cookies.sqlite"), 0644u);
    server.Clear();
    {
        gui::LauncherProcess launcher(83, server.ProxyUrl(), {}, home);
        ASSERT_TRUE(gui::WaitForLauncher()) << launcher.Stderr();
        auto login = server.WaitForPath("/tarvessa/login.html", 30s);
        ASSERT_TRUE(login);
        const std::string cookie = login->Header("Cookie").value_or("");
        EXPECT_NE(cookie.find("session=s1"), std::string::npos) << cookie;
        EXPECT_NE(cookie.find("player=p1"), std::string::npos) << cookie;
        ASSERT_TRUE(server.WaitForPath("/stored", 30s));
        gui::Pump(2s);
    }
    for (const fs::path &folder : {Data(), Cache()}) {
        SCOPED_TRACE(folder.string());
        EXPECT_EQ(ModeOf(folder), 0700u);
        int files = 0;
        EXPECT_EQ(WiderThanPrivate(folder, &files), "");
    }
}

TEST_F(PrivateDataTest, AProgramStartedForThePlayerGetsTheSessionsFileMask) {
    // A handler of the desktop's for an address of another program's protocol, which writes
    // the mask it was started with.
    const std::string out = home + "/mask.txt";
    fs::create_directories(home + "/data/applications");
    fs::create_directories(home + "/config");
    std::ofstream(home + "/data/applications/tarvessa-probe.desktop")
        << "[Desktop Entry]\nType=Application\nName=Probe\nExec=sh -c 'umask > " << out
        << "' %u\nMimeType=x-scheme-handler/tarvessa-probe;\n";
    std::ofstream(home + "/config/mimeapps.list")
        << "[Default Applications]\nx-scheme-handler/tarvessa-probe=tarvessa-probe.desktop\n";
    server.Route(kLoginHost, "/tarvessa/login.html", "text/html",
                 "<!DOCTYPE html><title>login</title><a target=_blank "
                 "href='tarvessa-probe:hello' style='position:fixed;inset:0'>x</a>"
                 "<script>fetch('/shown')</script>");
    server.Route(kLoginHost, "/shown", "text/plain", "ok");
    gui::LauncherProcess launcher(83, server.ProxyUrl(), {}, home);
    const auto w = gui::WaitForLauncher();
    ASSERT_TRUE(w) << launcher.Stderr();
    ASSERT_TRUE(server.WaitForPath("/shown", 30s));
    gui::Pump(500ms);
    // The player's click on the link, in the middle of the launcher's page.
    gui::ClickAt(w->g.x + w->g.width * 63 / 100, w->g.y + w->g.height * 55 / 100);
    ASSERT_TRUE(gui::WaitUntil([&] { return fs::exists(out) && fs::file_size(out) > 0; }, 20s))
        << launcher.Stderr();
    std::string mask;
    std::ifstream(out) >> mask;
    EXPECT_EQ(mask, "0022");
}
