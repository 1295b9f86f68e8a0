#include "controls/LoadErrorPage.h"

#include "platform/Html.h"

std::string LoadErrorPage(std::string_view address, TLoadFailure failure, TChineseScript script) {
    const TLoadErrorWords w = LoadErrorWords(failure, script);
    const std::string escaped = HtmlEscape(address);
    // The page has the launcher's background of its own, so it reads the same before the
    // launcher dresses it and in the game window, which does not. The text is light grey on
    // it, well above the contrast that small text needs. The address travels in an attribute
    // and is read back as text, so nothing in it can become markup or script.
    std::string html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>";
    html += HtmlEscape(w.Title);
    html += "</title></head>"
            "<body style=\"margin:0;height:100vh;display:flex;flex-direction:column;"
            "align-items:center;justify-content:center;background:#0e0905;color:#cccccc;"
            "font:18px sans-serif;overflow:hidden\">"
            "<p id=\"reason\" style=\"margin:0 24px 12px;text-align:center\">";
    html += HtmlEscape(w.Sentence);
    html += "</p><p id=\"address\" style=\"margin:0 24px 28px;font-size:13px;color:#a8a8a8;"
            "word-break:break-all;text-align:center\">";
    html += escaped;
    html += "</p>";
    // Where loading again cannot help (a certificate that cannot be trusted, a load the engine
    // refuses), there is no button: the page offers no way on, and no way past.
    if (!w.Retry.empty()) {
        html += "<button id=\"retry\" data-address=\"";
        html += escaped;
        html += "\" style=\"width:200px;height:60px;font-size:18px;color:#1a1a1a;"
                "background:#e0e0e0;border:1px solid #e0e0e0;border-radius:4px\" "
                "onclick=\"location.href=this.dataset.address\">";
        html += HtmlEscape(w.Retry);
        html += "</button>";
    }
    html += "</body></html>";
    return html;
}
