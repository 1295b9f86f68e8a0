// Sites whose certificate cannot be trusted, and loads the engine refuses by itself. The test
// makes a certificate authority of its own with openssl, which nothing trusts (the system's
// store is never touched: that the authority is unknown is the point), and serves a
// self-signed, an expired and a wrong-name certificate from loopback TLS servers. Each gets the
// program's page saying that the site's certificate cannot be trusted and why, with no button
// and no way on; a blocked port (9) gets the refused page rather than a blank box.

#include "game/GameForm.h"
#include "launcher/EnterForm.h"
#include "platform/Forms.h"
#include "tests/integration/GuiTest.h"
#include "tests/integration/InProcessGui.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

using namespace std::chrono_literals;

namespace {

const auto *const kGtk = gui::AddInProcessEnvironment(new gui::InProcessEnvironment("cert-test"));

uint16_t FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
}

bool Connects(uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    const bool ok = connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    close(fd);
    return ok;
}

// A certificate authority made for this run, and leaf certificates it signs.
class TestAuthority {
public:
    TestAuthority() {
        char tmpl[] = "/tmp/tarvessa-ca-XXXXXX";
        FDir = mkdtemp(tmpl);
        std::filesystem::create_directories(FDir + "/db");
        std::ofstream(FDir + "/db/index.txt").close();
        std::ofstream(FDir + "/db/serial") << "01\n";
        Ok = Openssl("req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 "
                     "-subj /CN=Tarvessa-Test-CA") &&
             Openssl("req -newkey rsa:2048 -nodes -keyout leaf.key -out leaf.csr "
                     "-subj /CN=127.0.0.1") &&
             Openssl("req -x509 -newkey rsa:2048 -nodes -keyout self.key -out self.pem -days 2 "
                     "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1");
    }
    ~TestAuthority() {
        std::error_code ec;
        std::filesystem::remove_all(FDir, ec);
    }
    // A leaf for 127.0.0.1 or another name, inside its dates or long expired.
    std::string Sign(const std::string &name, const std::string &altName,
                     const std::string &dates) {
        std::ofstream(FDir + "/ca.cnf")
            << "[ca]\ndefault_ca=t\n[t]\ndir=db\ndatabase=db/index.txt\nserial=db/serial\n"
               "new_certs_dir=db\ndefault_md=sha256\npolicy=p\nx509_extensions=x\n"
               "unique_subject=no\n[p]\ncommonName=supplied\n[x]\nsubjectAltName="
            << altName << "\n";
        Ok = Ok && Openssl("ca -batch -config ca.cnf -cert ca.pem -keyfile ca.key -in leaf.csr "
                           "-out " +
                           name + ".pem " + dates);
        return FDir + "/" + name + ".pem";
    }
    std::string Path(const std::string &file) const { return FDir + "/" + file; }
    bool Ok = false;

private:
    bool Openssl(const std::string &args) {
        int status = 0;
        gui::Run("cd " + gui::Quote(FDir) + " && openssl " + args + " >/dev/null 2>&1", &status);
        return status == 0;
    }
    std::string FDir;
};

// openssl's test server on a loopback port with the certificate given.
class TlsServer {
public:
    TlsServer(const std::string &cert, const std::string &key) : FPort(FreePort()) {
        const std::string accept = "127.0.0.1:" + std::to_string(FPort);
        const char *argv[] = {"openssl", "s_server",     "-quiet", "-www",
                              "-accept", accept.c_str(), "-cert",  cert.c_str(),
                              "-key",    key.c_str(),    nullptr};
        posix_spawnp(&FPid, "openssl", nullptr, nullptr, const_cast<char **>(argv), environ);
        gui::WaitUntil([&] { return Connects(FPort); }, 10s);
    }
    ~TlsServer() {
        if (FPid > 0) {
            kill(FPid, SIGTERM);
            waitpid(FPid, nullptr, 0);
        }
    }
    std::string Url() const { return "https://127.0.0.1:" + std::to_string(FPort) + "/login"; }

private:
    uint16_t FPort;
    pid_t FPid = -1;
};

bool ErrorTitle(const std::string &title) {
    return title == "无法打开页面" || title == "無法開啟頁面";
}

std::string PageAnswer(TWebBrowser *b, const std::string &expression) {
    static int asked = 0;
    const std::string mark = "answer" + std::to_string(++asked) + ":";
    b->ExecScript("document.title='" + mark + "'+String(" + expression + ");");
    std::string title;
    gui::WaitUntil([&] {
        title = b->DocumentTitle();
        return title.rfind(mark, 0) == 0;
    });
    return title.rfind(mark, 0) == 0 ? title.substr(mark.size()) : "";
}

class CertificateTest : public gui::FormsTest {
protected:
    void SetUp() override { MakeForms(0); }

    // Opens the address in the launcher or the game window and checks what the player reads.
    void ExpectPage(bool game, int channel, const std::string &address, const char *sentence,
                    const std::string &shot) {
        TWebBrowser *b = game ? Form2->WebBrowser1 : Form1->WebBrowser1;
        if (game) {
            Form1->Hide();
            Form2->Show();
            Form2->StartGameUrl(channel, address);
        } else {
            Form2->Hide();
            Form1->Show();
            Form1->Edit1->SetText(address);
            Form1->Button1Click(nullptr);
        }
        ASSERT_TRUE(gui::WaitUntil(
            [&] {
                return b->LocationURL() == address && !b->Busy() && b->HasDocument() &&
                       ErrorTitle(b->DocumentTitle());
            },
            30s))
            << "shows " << b->LocationURL() << " titled \"" << b->DocumentTitle() << "\"";
        gui::Pump(300ms);
        gui::Screenshot(shot);
        EXPECT_EQ(PageAnswer(b, "document.getElementById('reason').textContent"), sentence);
        // Nothing to press, follow or type: no retry that cannot help, no way past.
        EXPECT_EQ(PageAnswer(b, "document.querySelectorAll('button,a,input,form').length"), "0");
        EXPECT_EQ(PageAnswer(b, "document.body.innerText.indexOf('" + address + "')>=0"), "true");
    }
};

TEST_F(CertificateTest, ACertificateThatCannotBeTrustedGetsOurPageWithNoWayPast) {
    TestAuthority ca;
    const std::string expired =
        ca.Sign("expired", "IP:127.0.0.1", "-startdate 20200101000000Z -enddate 20200201000000Z");
    const std::string wrong = ca.Sign("wrong", "DNS:other.example", "-days 2");
    ASSERT_TRUE(ca.Ok) << "openssl could not make the test certificates";
    struct Row {
        const char *name;
        std::string cert, key;
        bool game;
        int channel;
        const char *sentence;
    };
    const Row rows[] = {
        {"self-signed", ca.Path("self.pem"), ca.Path("self.key"), false, 0,
         "这个网站的安全证书无法信任：它不是由受信任的机构签发的。页面没有打开。"},
        {"expired", expired, ca.Path("leaf.key"), false, 0,
         "这个网站的安全证书无法信任：它已过期或尚未生效。页面没有打开。"},
        {"for another name", wrong, ca.Path("leaf.key"), false, 0,
         "这个网站的安全证书无法信任：它是为另一个网址签发的。页面没有打开。"},
        {"game window, expired, Traditional", expired, ca.Path("leaf.key"), true, 974,
         "這個網站的安全憑證無法信任：它已過期或尚未生效。頁面沒有開啟。"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TlsServer server(row.cert, row.key);
        ExpectPage(row.game, row.channel, server.Url(), row.sentence,
                   std::string("certificate-") + std::to_string(&row - rows));
    }
}

TEST_F(CertificateTest, ALoadTheEngineRefusesByItselfGetsThePageNotABlankBox) {
    // Port 9 is one that browsers never connect to; nothing needs to listen there.
    ExpectPage(false, 0, "http://127.0.0.1:9/login", "出于安全原因，这个网址不允许打开。",
               "refused-port");
    ExpectPage(true, 83, "http://127.0.0.1:6000/game", "出于安全原因，这个网址不允许打开。",
               "refused-port-game");
}

} // namespace
