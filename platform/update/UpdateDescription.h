#pragma once
// The update description an operator publishes for a channel: one small text document, signed
// as it is (the signature covers its exact bytes), saying which version is out, where its
// installer is and what that file must be. Nothing here reaches a network or a display, so the
// whole decision is tested as plain functions.
//
// The document is six "key=value" lines, each ended by a line feed, in any order, each key
// exactly once and nothing else:
//
//   channel=83
//   version=1.1.5.06
//   url=https://updates.lanternfall.example/tarvessa-launcher-1.1.5.06+ch83-setup.exe
//   size=4718592
//   sha256=<64 lower-case hexadecimal digits>
//   expires=2027-02-01T00:00:00Z
//
// Anything else (a space around "=", a carriage return, an unknown or repeated key, a missing
// final line feed) makes the document unreadable, since a lenient reader of signed text is how
// two readers come to see two different documents.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct TUpdateDescription {
    int Channel = 0;
    std::string Version;      // dotted numbers, as the program names its own version
    std::string Url;          // the installer's address
    std::uint64_t Size = 0;   // the installer's size in bytes
    std::string Sha256;       // the installer's SHA-256, 64 lower-case hexadecimal digits
    std::int64_t Expires = 0; // seconds since 1970-01-01 UTC after which it is no longer valid
};

// The description in the text, or nothing (with the reason in error) when the text is not
// exactly a description.
std::optional<TUpdateDescription> ParseUpdateDescription(std::string_view text,
                                                         std::string *error = nullptr);

// Compares two versions number by number ("1.1.5.05" against "1.1.5.6": 5 < 6), a missing
// number counting as zero. Nothing when either is not a dotted list of decimal numbers.
std::optional<int> CompareVersions(std::string_view a, std::string_view b);

// Whether the installer may be fetched from there: an https address with a host, without
// spaces or control characters.
bool IsHttpsUpdateAddress(std::string_view url);

// "2027-02-01T00:00:00Z" as seconds since 1970 UTC; nothing for any other form.
std::optional<std::int64_t> ParseUtcTime(std::string_view text);
