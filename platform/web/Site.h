#pragma once
// Which site a web address belongs to: its registrable domain, the part of the host name a
// single owner controls (www.example.co.uk and passport.example.co.uk are one site,
// example.co.uk; a.github.io and b.github.io are two). Read from the public suffix list,
// compiled into the program from the system's copy when it is built, so every platform draws
// the same line.

#include <string>
#include <string_view>

// The host of an http or https address, in lower case, without brackets, user or port; empty
// for anything else (another scheme, no host, text that is no address).
std::string WebHostOf(std::string_view url);

// The origin of an http or https address: scheme://host[:port], in lower case, the port only
// where the address gives one; empty where WebHostOf is.
std::string WebOriginOf(std::string_view url);

// The registrable domain of a host name (lower case): the public suffix plus one label. An
// IP address is its own site; a host that is itself a public suffix, or empty, has none.
std::string RegistrableDomain(std::string_view host);

// The site of an http or https address; empty when it has none.
std::string SiteOf(std::string_view url);

// True when both addresses are http or https addresses of one site.
bool SameSite(std::string_view a, std::string_view b);

// The public suffix list's text, embedded when the program is built.
std::string_view PublicSuffixList();
