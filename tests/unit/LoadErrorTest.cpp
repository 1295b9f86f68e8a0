#include "platform/web/LoadError.h"
#include "controls/LoadErrorPage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using F = TLoadFailure;
using S = TChineseScript;

TEST(LoadError, EachFailureHasItsSentenceInTheChannelsScript) {
    struct Row {
        int channel;
        F failure;
        const char *sentence;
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
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::to_string(row.channel) + " " + row.sentence);
        const TLoadErrorWords w = LoadErrorWords(row.failure, ChineseScriptOfChannel(row.channel));
        EXPECT_EQ(w.Sentence, row.sentence);
        EXPECT_EQ(w.Retry, row.retry);
    }
}

TEST(LoadError, ThePageCarriesTheWordsAndKeepsTheAddressAsTextOnly) {
    const std::string address = "http://g.example/p?a=1&b=\"><script>x()</script>'";
    const std::string page = LoadErrorPage(address, F::NotFound, S::Traditional);
    const TLoadErrorWords w = LoadErrorWords(F::NotFound, S::Traditional);
    EXPECT_NE(page.find("<title>" + std::string(w.Title) + "</title>"), std::string::npos);
    EXPECT_NE(page.find(std::string(w.Sentence)), std::string::npos);
    EXPECT_NE(page.find(">" + std::string(w.Retry) + "</button>"), std::string::npos);
    EXPECT_NE(page.find("data-address=\"http://g.example/p?a=1&amp;b=&quot;&gt;&lt;script&gt;"
                        "x()&lt;/script&gt;&#39;\""),
              std::string::npos)
        << page;
    EXPECT_EQ(page.find("<script>x()"), std::string::npos);
}

} // namespace
