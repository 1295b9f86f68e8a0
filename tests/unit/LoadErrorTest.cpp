/*
 * Checks the words and the page shown when a site cannot be loaded. A channel number selects the
 * Chinese script, the script and the kind of failure select the sentence and the retry label, and
 * LoadErrorPage puts these and the address into HTML. Failures that another try cannot cure must
 * yield a page with no button or link. A further test covers how the findings about a certificate
 * are reduced to a single failure.
 */
#include "platform/web/LoadError.h"
#include "controls/LoadErrorPage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using F = TLoadFailure;
using S = TChineseScript;

// Channels 83, 0 and 900 get the simplified script, 901 and 974 the traditional one.
TEST(LoadError, EachFailureHasItsSentenceInTheChannelsScript) {
    struct Row {
        int channel;
        F failure;
        const char *sentence;
        // Empty where no retry is offered, which is how the words tell that the page has no
        // button.
        const char *retry;
    };
    const Row rows[] = {
        {83, F::NoConnection, "无法连接到服务器，请检查网络连接后重试。", "重试"},
        {83, F::NotFound, "找不到这个网站，请检查网络连接或网址后重试。", "重试"},
        {83, F::NoAnswer, "服务器没有响应，请稍后重试。", "重试"},
        {83, F::Other, "页面无法打开，请稍后重试。", "重试"},
        {0, F::NoAnswer, "服务器没有响应，请稍后重试。", "重试"},
        {900, F::NotFound, "找不到这个网站，请检查网络连接或网址后重试。", "重试"},
        {901, F::NoConnection, "無法連線到伺服器，請檢查網路連線後重試。", "重試"},
        {901, F::NotFound, "找不到這個網站，請檢查網路連線或網址後重試。", "重試"},
        {974, F::NoAnswer, "伺服器沒有回應，請稍後重試。", "重試"},
        {974, F::Other, "頁面無法開啟，請稍後重試。", "重試"},
        // Trying again cannot help with these, so there is no button.
        {83, F::Refused, "出于安全原因，这个网址不允许打开。", ""},
        {83, F::CertificateUntrusted,
         "这个网站的安全证书无法信任：它不是由受信任的机构签发的。页面没有打开。", ""},
        {83, F::CertificateExpired,
         "这个网站的安全证书无法信任：它已过期或尚未生效。页面没有打开。", ""},
        {83, F::CertificateWrongName,
         "这个网站的安全证书无法信任：它是为另一个网址签发的。页面没有打开。", ""},
        {974, F::Refused, "基於安全原因，這個網址不允許開啟。", ""},
        {974, F::CertificateUntrusted,
         "這個網站的安全憑證無法信任：它不是由受信任的機構簽發的。頁面沒有開啟。", ""},
        {974, F::CertificateExpired,
         "這個網站的安全憑證無法信任：它已過期或尚未生效。頁面沒有開啟。", ""},
        {974, F::CertificateWrongName,
         "這個網站的安全憑證無法信任：它是為另一個網址簽發的。頁面沒有開啟。", ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::to_string(row.channel) + " " + row.sentence);
        const TLoadErrorWords w = LoadErrorWords(row.failure, ChineseScriptOfChannel(row.channel));
        EXPECT_EQ(w.Sentence, row.sentence);
        EXPECT_EQ(w.Retry, row.retry);
    }
}

// The address holds an ampersand, both kinds of quotes and angle brackets, the characters that
// could end the attribute or start a tag.
TEST(LoadError, ThePageCarriesTheWordsAndKeepsTheAddressAsTextOnly) {
    const std::string address = "http://g.example/p?a=1&b=\"><script>x()</script>'";
    const std::string page = LoadErrorPage(address, F::NotFound, S::Traditional);
    const TLoadErrorWords w = LoadErrorWords(F::NotFound, S::Traditional);
    EXPECT_NE(page.find("<title>" + std::string(w.Title) + "</title>"), std::string::npos);
    EXPECT_NE(page.find(std::string(w.Sentence)), std::string::npos);
    EXPECT_NE(page.find(">" + std::string(w.Retry) + "</button>"), std::string::npos);
    // Also fixes that the ampersand is not escaped twice: replacing it after the quote would turn
    // &quot; into &amp;quot;.
    EXPECT_NE(page.find("data-address=\"http://g.example/p?a=1&amp;b=&quot;&gt;&lt;script&gt;"
                        "x()&lt;/script&gt;&#39;\""),
              std::string::npos)
        << page;
    EXPECT_EQ(page.find("<script>x()"), std::string::npos);
}

// Looks for the markup of a button, a link and a click handler, so a way on added in another form
// needs its own check here.
TEST(LoadError, ACertificateOrRefusalPageOffersNoWayOnAndNoWayPast) {
    for (F failure :
         {F::Refused, F::CertificateUntrusted, F::CertificateExpired, F::CertificateWrongName}) {
        SCOPED_TRACE(int(failure));
        EXPECT_FALSE(RetryMayHelp(failure));
        const std::string page = LoadErrorPage("https://g.example/", failure, S::Simplified);
        EXPECT_EQ(page.find("<button"), std::string::npos) << page;
        EXPECT_EQ(page.find("<a "), std::string::npos) << page;
        EXPECT_EQ(page.find("onclick"), std::string::npos) << page;
    }
    // The counterpart: a failure worth retrying does have a button, so the searches above cannot
    // pass merely because the page writes its buttons differently.
    EXPECT_NE(LoadErrorPage("https://g.example/", F::NoAnswer, S::Simplified).find("<button"),
              std::string::npos);
}

// One sentence has to stand for several problems, so dates win over the name. Both flags set gives
// CertificateExpired, and neither set leaves CertificateUntrusted as the remaining reason.
TEST(LoadError, ACertificateWithSeveralProblemsIsToldByItsDatesThenItsName) {
    struct Row {
        const char *name;
        bool outOfDate, otherName;
        F failure;
    } rows[] = {
        {"only an unknown authority", false, false, F::CertificateUntrusted},
        {"expired", true, false, F::CertificateExpired},
        {"another name", false, true, F::CertificateWrongName},
        {"expired and another name", true, true, F::CertificateExpired},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CertificateFailure(row.outOfDate, row.otherName), row.failure);
    }
}

} // namespace
