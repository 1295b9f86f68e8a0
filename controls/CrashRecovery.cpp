#include "controls/CrashRecovery.h"

#include "platform/Html.h"

std::string CrashPage(std::string_view address) {
    // The address travels in an attribute and is read back as text, so nothing in it can
    // become markup or script.
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>\xE9\xA1\xB5\xE9\x9D\xA2"
           "\xE5\x87\xBA\xE9\x94\x99\xE4\xBA\x86</title></head>"
           "<body style=\"margin:0;height:100vh;display:flex;flex-direction:column;"
           "align-items:center;justify-content:center;background:#0e0905;color:#cccccc;"
           "font:16px sans-serif\">"
           "<p>\xE9\xA1\xB5\xE9\x9D\xA2\xE6\x84\x8F\xE5\xA4\x96\xE5\x81\x9C\xE6\xAD\xA2\xE4\xBA"
           "\x86\xE8\xBF\x90\xE8\xA1\x8C\xE3\x80\x82</p>"
           "<button id=\"retry\" data-address=\"" +
           HtmlEscape(address) +
           "\" style=\"width:200px;height:60px;font-size:18px\" "
           "onclick=\"location.href=this.dataset.address\">\xE9\x87\x8D\xE8\xAF\x95</button>"
           "</body></html>";
}
