#include "platform/web/Site.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    std::ranges::transform(out, out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), s.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

// The list's three kinds of rule, each kept without its marks: "co.uk", "*.ck" as "ck",
// "!www.ck" as "www.ck". Rules in Unicode never match, since the engine hands over host names
// in their ASCII form; such a host falls back on the list's default rule (its last label is
// the suffix), which still keeps two owners' names apart.
struct TSuffixRules {
    std::unordered_set<std::string_view> Plain, Wildcard, Exception;

    TSuffixRules() {
        std::string_view text = PublicSuffixList();
        while (!text.empty()) {
            const size_t end = text.find('\n');
            std::string_view line = text.substr(0, end);
            text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
            // A rule is the line up to its first white space.
            line = line.substr(0, line.find_first_of(" \t\r"));
            if (line.empty() || line.starts_with("//"))
                continue;
            if (line.starts_with("!"))
                Exception.insert(line.substr(1));
            else if (line.starts_with("*."))
                Wildcard.insert(line.substr(2));
            else
                Plain.insert(line);
        }
    }
};

const TSuffixRules &Rules() {
    static const TSuffixRules rules;
    return rules;
}

bool IsIpAddress(std::string_view host) {
    if (host.find(':') != std::string_view::npos)
        return true; // IPv6, brackets already removed
    return !host.empty() &&
           std::ranges::all_of(host, [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

} // namespace

std::string WebHostOf(std::string_view url) {
    // Leading blanks and control characters are skipped, as the engine skips them.
    while (!url.empty() && static_cast<unsigned char>(url.front()) <= ' ')
        url.remove_prefix(1);
    size_t skip = 0;
    if (StartsWithNoCase(url, "http://"))
        skip = 7;
    else if (StartsWithNoCase(url, "https://"))
        skip = 8;
    else
        return {};
    std::string_view authority = url.substr(skip);
    authority = authority.substr(0, authority.find_first_of("/?#\\"));
    if (const size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    std::string_view host = authority;
    if (host.starts_with("[")) {
        const size_t close = host.find(']');
        if (close == std::string_view::npos)
            return {};
        host = host.substr(1, close - 1);
    } else if (const size_t colon = host.find(':'); colon != std::string_view::npos) {
        host = host.substr(0, colon);
    }
    if (host.ends_with("."))
        host.remove_suffix(1);
    // Nothing that could not be a host name: a NUL or blank inside is no address of a site.
    if (std::ranges::any_of(host, [](char c) { return static_cast<unsigned char>(c) <= ' '; }))
        return {};
    return Lower(host);
}

std::string WebOriginOf(std::string_view url) {
    const std::string host = WebHostOf(url);
    if (host.empty())
        return {};
    while (!url.empty() && static_cast<unsigned char>(url.front()) <= ' ')
        url.remove_prefix(1);
    const bool secure = StartsWithNoCase(url, "https://");
    std::string_view authority = url.substr(secure ? 8 : 7);
    authority = authority.substr(0, authority.find_first_of("/?#\\"));
    if (const size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    if (const size_t close = authority.find(']'); close != std::string_view::npos)
        authority.remove_prefix(close + 1);
    std::string port;
    if (const size_t colon = authority.find(':'); colon != std::string_view::npos) {
        const std::string_view digits = authority.substr(colon + 1);
        if (!digits.empty() &&
            std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; }))
            port = ":" + std::string(digits);
    }
    const bool ipv6 = host.find(':') != std::string::npos;
    return std::string(secure ? "https://" : "http://") + (ipv6 ? "[" + host + "]" : host) + port;
}

std::string RegistrableDomain(std::string_view hostIn) {
    const std::string host = Lower(hostIn);
    if (host.empty() || host.starts_with(".") || host.find("..") != std::string::npos)
        return {};
    if (IsIpAddress(host))
        return host;
    const TSuffixRules &rules = Rules();
    // Where each label starts, left to right.
    std::vector<size_t> starts{0};
    for (size_t i = 0; i < host.size(); ++i)
        if (host[i] == '.')
            starts.push_back(i + 1);
    const auto from = [&](size_t label) { return std::string_view(host).substr(starts[label]); };
    // The public suffix is the longest matching rule; an exception rule wins over all and
    // makes its own leftmost label part of the registrable domain. No match: the last label.
    size_t suffix = starts.size() - 1;
    bool found = false;
    for (size_t i = 0; i < starts.size() && !found; ++i) {
        if (rules.Exception.contains(from(i))) {
            suffix = i + 1;
            found = true;
        }
    }
    for (size_t i = 0; i < starts.size() && !found; ++i) {
        const bool wildcard = i + 1 < starts.size() && rules.Wildcard.contains(from(i + 1));
        if (rules.Plain.contains(from(i)) || wildcard) {
            suffix = i;
            found = true;
        }
    }
    if (suffix == 0)
        return {}; // the host is a public suffix itself
    return std::string(from(suffix - 1));
}

std::string SiteOf(std::string_view url) {
    return RegistrableDomain(WebHostOf(url));
}

bool SameSite(std::string_view a, std::string_view b) {
    const std::string site = SiteOf(a);
    return !site.empty() && site == SiteOf(b);
}
