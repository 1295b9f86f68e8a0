/*
 * Chooses the title, sentence and button text for a page that failed to load, in either Chinese
 * script. LoadErrorWords asks RetryMayHelp whether to offer the button, so the retry rule is kept
 * in one place. CertificateFailure picks the one kind to report when several certificate problems
 * were found.
 */
#include "platform/web/LoadError.h"

// The views point at string literals, which last as long as the program, so the result can be kept
// freely.
TLoadErrorWords LoadErrorWords(TLoadFailure failure, TChineseScript script) {
    const bool traditional = script == TChineseScript::Traditional;
    TLoadErrorWords w;
    w.Title = traditional ? "無法開啟頁面" : "无法打开页面";
    w.Retry = !RetryMayHelp(failure) ? "" : traditional ? "重試" : "重试";
    // Without a default, a kind that has no case would leave Sentence empty.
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
    case TLoadFailure::Refused:
        w.Sentence = traditional ? "基於安全原因，這個網址不允許開啟。"
                                 : "出于安全原因，这个网址不允许打开。";
        break;
    case TLoadFailure::CertificateUntrusted:
        w.Sentence = traditional
                         ? "這個網站的安全憑證無法信任：它不是由受信任的機構簽發的。頁面沒有開啟。"
                         : "这个网站的安全证书无法信任：它不是由受信任的机构签发的。页面没有打开。";
        break;
    case TLoadFailure::CertificateExpired:
        w.Sentence = traditional ? "這個網站的安全憑證無法信任：它已過期或尚未生效。頁面沒有開啟。"
                                 : "这个网站的安全证书无法信任：它已过期或尚未生效。页面没有打开。";
        break;
    case TLoadFailure::CertificateWrongName:
        w.Sentence = traditional
                         ? "這個網站的安全憑證無法信任：它是為另一個網址簽發的。頁面沒有開啟。"
                         : "这个网站的安全证书无法信任：它是为另一个网址签发的。页面没有打开。";
        break;
    }
    return w;
}

// Both flags set gives CertificateExpired; neither leaves the signer as the problem.
TLoadFailure CertificateFailure(bool outOfDate, bool otherName) {
    if (outOfDate)
        return TLoadFailure::CertificateExpired;
    if (otherName)
        return TLoadFailure::CertificateWrongName;
    return TLoadFailure::CertificateUntrusted;
}

// A kind listed in neither group also gets false, and with it no button.
bool RetryMayHelp(TLoadFailure failure) {
    switch (failure) {
    case TLoadFailure::NoConnection:
    case TLoadFailure::NotFound:
    case TLoadFailure::NoAnswer:
    case TLoadFailure::Other:
        return true;
    case TLoadFailure::Refused:
    case TLoadFailure::CertificateUntrusted:
    case TLoadFailure::CertificateExpired:
    case TLoadFailure::CertificateWrongName:
        break;
    }
    return false;
}
