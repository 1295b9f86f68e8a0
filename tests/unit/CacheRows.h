#pragma once
// Rows and entries that the cleaner's rule tests and its dialog tests share: the texts the YES
// gate accepts or refuses, and the two kinds of cache entry.

#include "tests/fixtures/FakeUrlCache.h"

#include <string>
#include <vector>

struct GateRow {
    const char *name;
    const char *text;
    bool enabled;
};

inline const std::vector<GateRow> kGateRows = {
    {"upper case", "YES", true},
    {"lower case", "yes", true},
    {"mixed case", "yEs", true},
    {"capitalised", "Yes", true},
    {"leading blank", " YES", false},
    {"trailing blank", "YES ", false},
    {"fourth letter", "YESS", false},
    {"letter missing", "YE", false},
    {"empty", "", false},
    {"full-width upper", "ＹＥＳ", false},
    {"full-width lower", "ｙｅｓ", false},
    {"other word", "yep", false},
    {"tab inside", "Y\tS", false},
};

inline FakeUrlCache::Entry Page(const std::string &url) {
    return {url, NORMAL_CACHE_ENTRY};
}
inline FakeUrlCache::Entry Cookie(const std::string &url) {
    return {url, COOKIE_CACHE_ENTRY | NORMAL_CACHE_ENTRY};
}
