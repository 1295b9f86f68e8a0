/*
 * Holds a reported form until the next navigation, then merges its method and fields into that
 * request. A request with a body can then be turned into a page that rebuilds the fields and
 * submits them. ScriptString quotes each request value that goes into that page's script.
 */
#include "platform/web/FormCapture.h"

#include <cstdio>
#include <utility>

void TPendingForm::Reported(TCapturedForm form, TClock::time_point when) {
    FForm = std::move(form);
    FWhen = when;
}

void TPendingForm::TakeInto(TWebRequest &r, bool formSubmission, TClock::time_point now) {
    // Emptied before any check, so a link followed after the report also discards the form.
    std::optional<TCapturedForm> f = std::exchange(FForm, std::nullopt);
    if (!f || !formSubmission)
        return;
    if (now - FWhen > kLongestWait)
        return;
    r.Method = f->Method;
    if (f->Method == "POST") {
        r.PostData = std::move(f->Body);
        AddRequestHeader(r.Headers, "Content-Type", FormContentType(f->Enctype));
    } else if (r.Url == f->Action && !f->Body.empty()) {
        r.Url = f->Action.substr(0, f->Action.find_first_of("?#")) + "?" + f->Body;
    }
}

std::string ScriptString(const std::string &s) {
    std::string out = "\"";
    // Unsigned, so UTF-8 bytes from 0x80 up fail the control-character test below and pass through
    // unchanged.
    for (unsigned char c : s) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '<':
            out += "\\u003c";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            if (c < 0x20 || c == 0x7F) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += char(c);
            }
        }
    }
    return out + "\"";
}

std::string FormReplayPage(const TWebRequest &r) {
    std::string enctype = RequestHeaderValue(r.Headers, "Content-Type");
    // A prefix test, so parameters after the type, such as a charset, still count as plain text.
    bool plain = enctype.rfind("text/plain", 0) == 0;
    std::string js = "var f=document.getElementById('f');f.action=" + ScriptString(r.Url) +
                     ";f.method=" + ScriptString(r.Method.empty() ? "POST" : r.Method) + ";";
    if (plain) {
        // Each line splits at its first '=': "a=b=c" gives name "a" and value "b=c"; a line
        // without one becomes a name with an empty value.
        js += "f.enctype='text/plain';var lines=" + ScriptString(r.PostData) +
              ".split('\\r\\n');lines.forEach(function(l){if(!l)return;var i=l.indexOf('=');"
              "var e=document.createElement('input');e.type='hidden';"
              "e.name=i<0?l:l.slice(0,i);e.value=i<0?'':l.slice(i+1);f.appendChild(e);});";
    } else {
        // URLSearchParams decodes the body, since the form encodes its fields again on submission.
        js += "new URLSearchParams(" + ScriptString(r.PostData) +
              ").forEach(function(v,k){var e=document.createElement('input');e.type='hidden';"
              "e.name=k;e.value=v;f.appendChild(e);});";
    }
    js += "f.submit();";
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>"
           "<form id=\"f\" accept-charset=\"utf-8\"></form><script>" +
           js + "</script></body></html>";
}
