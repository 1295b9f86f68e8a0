/*
 * Turns the text of an update description into a checked structure, and supplies the version, time
 * and address rules used for it. ParseUpdateDescription first splits the text into six raw values,
 * refusing unknown, repeated or missing keys, and only then converts each one. The first fault
 * ends the parse with a reason and no partial result. The functions share no mutable state. The
 * parser leaves the https rule to a separate call, so that a well-formed description with another
 * address gets a verdict of its own.
 */
#include "platform/update/UpdateDescription.h"

#include <array>
#include <charconv>
#include <vector>

namespace {

// Refusing the empty string is what makes "1..2" or "1." fail as versions, since Fields gives an
// empty piece there.
bool AllDigits(std::string_view s) {
    if (s.empty())
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// A decimal number without sign, spaces or leading zeros (a zero alone is fine).
template <class T> std::optional<T> Decimal(std::string_view s) {
    // The digit test comes first because from_chars would accept a minus sign for signed types.
    // "0" passes and "007" does not.
    if (!AllDigits(s) || (s.size() > 1 && s[0] == '0'))
        return std::nullopt;
    T value{};
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // Catches numbers too large for T: 99999999999 is all digits but does not fit a 32-bit int.
    if (ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return value;
}

std::vector<std::string_view> Fields(std::string_view version) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        std::size_t dot = version.find('.', start);
        fields.push_back(version.substr(start, dot == std::string_view::npos ? dot : dot - start));
        if (dot == std::string_view::npos)
            return fields;
        start = dot + 1;
    }
}

// Days from 1970-01-01 to the civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // The year is counted from March, so January and February belong to the year before and a leap
    // day comes last.
    y -= m <= 2;
    // Rounds down for negative years too, which keeps yoe within 0 to 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // The -3 is converted to unsigned and wraps, but the sum comes out right: March gives month 0
    // and February month 11.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01.
    // For 2027-02-01: year 2026, era 5, yoe 26, doy 337, doe 9833, so 730485 + 9833 - 719468 =
    // 20850.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// An address the installer may come from: https, a host, and no spaces or control characters.
bool IsHttpsAddress(std::string_view url) {
    constexpr std::string_view scheme = "https://";
    // The scheme must be in lower case. The length test also guarantees that the character read
    // after the scheme exists.
    if (url.substr(0, scheme.size()) != scheme || url.size() == scheme.size())
        return false;
    // Read as unsigned, bytes from 0x80 up stay large and are refused, so the address must be
    // plain ASCII.
    for (unsigned char c : url)
        if (c <= ' ' || c >= 0x7f)
            return false;
    const char first = url[scheme.size()];
    return first != '/' && first != '?' && first != '#' && first != ':' && first != '@';
}

// The error pointer may be null. Callers discard the false through a comma and return nullopt,
// which keeps each refusal to one statement.
bool Fail(std::string *error, std::string text) {
    if (error)
        *error = std::move(text);
    return false;
}

} // namespace

std::optional<int> CompareVersions(std::string_view a, std::string_view b) {
    const auto fa = Fields(a), fb = Fields(b);
    // All fields are checked before any is compared, so a malformed tail yields nothing even where
    // the first numbers differ. At most nine digits means at most 999999999, which fits a 32-bit
    // unsigned long, so the conversions below cannot overflow.
    for (auto *f : {&fa, &fb})
        for (std::string_view n : *f)
            if (!AllDigits(n) || n.size() > 9)
                return std::nullopt;
    for (std::size_t i = 0; i < std::max(fa.size(), fb.size()); ++i) {
        unsigned long na = 0, nb = 0;
        if (i < fa.size())
            std::from_chars(fa[i].data(), fa[i].data() + fa[i].size(), na);
        if (i < fb.size())
            std::from_chars(fb[i].data(), fb[i].data() + fb[i].size(), nb);
        if (na != nb)
            return na < nb ? -1 : 1;
    }
    return 0;
}

std::optional<std::int64_t> ParseUtcTime(std::string_view t) {
    // YYYY-MM-DDTHH:MM:SSZ, nothing more and nothing less.
    if (t.size() != 20 || t[4] != '-' || t[7] != '-' || t[10] != 'T' || t[13] != ':' ||
        t[16] != ':' || t[19] != 'Z')
        return std::nullopt;
    // The length was checked above, so each fixed position is within the text. Four digits at most
    // cannot overflow the number.
    auto num = [&](std::size_t at, std::size_t n) -> std::optional<unsigned> {
        std::string_view s = t.substr(at, n);
        if (!AllDigits(s))
            return std::nullopt;
        unsigned v = 0;
        std::from_chars(s.data(), s.data() + s.size(), v);
        return v;
    };
    auto y = num(0, 4), mo = num(5, 2), d = num(8, 2), h = num(11, 2), mi = num(14, 2),
         s = num(17, 2);
    // The month is checked here before it serves as an index into the table below. A leap second
    // written as 60 is refused.
    if (!y || !mo || !d || !h || !mi || !s || *mo < 1 || *mo > 12 || *d < 1 || *h > 23 ||
        *mi > 59 || *s > 59)
        return std::nullopt;
    static constexpr std::array<unsigned, 12> days = {31, 28, 31, 30, 31, 30,
                                                      31, 31, 30, 31, 30, 31};
    const bool leap = (*y % 4 == 0 && *y % 100 != 0) || *y % 400 == 0;
    // 2028-02-29 passes; 2027-02-29 and 2100-02-29 do not.
    if (*d > days[*mo - 1] + (*mo == 2 && leap ? 1 : 0))
        return std::nullopt;
    // The day count is 64 bits wide, so the sum is too. 2027-02-01T00:00:00Z gives 20850 * 86400 =
    // 1801440000.
    return DaysFromCivil(*y, *mo, *d) * 86400 + *h * 3600 + *mi * 60 + *s;
}

std::optional<TUpdateDescription> ParseUpdateDescription(std::string_view text,
                                                         std::string *error) {
    // The order fixes the indices used for values below, from 0 for the channel to 5 for the
    // expiry. A change here must be made there as well.
    static constexpr std::array<std::string_view, 6> keys = {"channel", "version", "url",
                                                             "size",    "sha256",  "expires"};
    std::array<std::optional<std::string_view>, 6> values;
    // This is also what ends the loop properly: with a final line feed, find succeeds for every
    // line and end is never npos.
    if (text.empty() || text.back() != '\n')
        return Fail(error, "the description does not end with a line feed"), std::nullopt;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Only the first "=" separates, so a value such as an address with a query may contain
        // more of them.
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            return Fail(error, "a line of the description is not key=value"), std::nullopt;
        const std::string_view key = line.substr(0, eq), value = line.substr(eq + 1);
        std::size_t i = 0;
        while (i < keys.size() && keys[i] != key)
            ++i;
        if (i == keys.size())
            return Fail(error, "the description has an unknown key"), std::nullopt;
        // The optional records that the key was seen, so a key with an empty value still counts
        // and cannot be given twice.
        if (values[i])
            return Fail(error, "the description repeats the key " + std::string(key)), std::nullopt;
        // A carriage return falls under this, which refuses text with Windows line ends.
        for (unsigned char c : value)
            if (c < ' ' || c == 0x7f)
                return Fail(error, "the description has a control character"), std::nullopt;
        values[i] = value;
    }
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (!values[i])
            return Fail(error, "the description has no " + std::string(keys[i])), std::nullopt;

    TUpdateDescription d;
    auto channel = Decimal<int>(*values[0]);
    if (!channel)
        return Fail(error, "the description's channel is not a number"), std::nullopt;
    d.Channel = *channel;
    d.Version = std::string(*values[1]);
    // Only the form matters here: the test asks whether there is a result, not which one. The
    // installer's file name relies on this check.
    if (!CompareVersions(d.Version, "0"))
        return Fail(error, "the description's version is not a version"), std::nullopt;
    d.Url = std::string(*values[2]);
    if (d.Url.find_first_of(" \t") != std::string::npos || d.Url.empty())
        return Fail(error, "the description's address is not an address"), std::nullopt;
    auto size = Decimal<std::uint64_t>(*values[3]);
    if (!size || *size == 0)
        return Fail(error, "the description's size is not a size"), std::nullopt;
    d.Size = *size;
    d.Sha256 = std::string(*values[4]);
    // Capitals must be refused, because JudgeDownload compares this text directly with a
    // lower-case hash.
    if (d.Sha256.size() != 64 ||
        d.Sha256.find_first_not_of("0123456789abcdef") != std::string::npos)
        return Fail(error, "the description's sha256 is not 64 lower-case hex digits"),
               std::nullopt;
    auto expires = ParseUtcTime(*values[5]);
    if (!expires)
        return Fail(error, "the description's expiry is not a UTC time"), std::nullopt;
    d.Expires = *expires;
    return d;
}

bool IsHttpsUpdateAddress(std::string_view url) {
    return IsHttpsAddress(url);
}
