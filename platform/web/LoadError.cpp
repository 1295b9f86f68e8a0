#include "platform/web/LoadError.h"

TLoadErrorWords LoadErrorWords(TLoadFailure failure, TChineseScript script) {
    const bool traditional = script == TChineseScript::Traditional;
    TLoadErrorWords w;
    w.Title = traditional ? "無法開啟頁面" : "无法打开页面";
    w.Retry = traditional ? "重試" : "重试";
    switch (failure) {
    case TLoadFailure::NoConnection:
        w.Sentence = traditional ? "無法連線到伺服器，請檢查網路連線後重試。"
                                 : "无法连接到服务器，请检查网络连接后重试。";
        break;
    case TLoadFailure::NotFound:
        w.Sentence = traditional ? "找不到這個網站，請檢查網路連線或網址後重試。"
                                 : "找不到这个网站，请检查网络连接或网址后重试。";
        break;
    case TLoadFailure::NoAnswer:
        w.Sentence = traditional ? "伺服器沒有回應，請稍後重試。" : "服务器没有响应，请稍后重试。";
        break;
    case TLoadFailure::Other:
        w.Sentence = traditional ? "頁面無法開啟，請稍後重試。" : "页面无法打开，请稍后重试。";
        break;
    }
    return w;
}
