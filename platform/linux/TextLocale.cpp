#include "platform/linux/TextLocale.h"

#include <clocale>
#include <langinfo.h>
#include <strings.h>

bool CharsetCanCarryChinese(const char *codeset) {
    if (!codeset)
        return false;
    // The Unicode charsets and the Chinese national ones; every other (ASCII, Latin-n, KOI8,
    // the Japanese and Korean ones) lacks most of the program's characters.
    static const char *const able[] = {"UTF-8", "GB18030",    "GBK",   "GB2312",
                                       "BIG5",  "BIG5-HKSCS", "EUC-TW"};
    for (const char *name : able)
        if (strcasecmp(codeset, name) == 0)
            return true;
    return false;
}

bool UseUtf8WhereTheLocaleCannotCarryChinese() {
    if (CharsetCanCarryChinese(nl_langinfo(CODESET)))
        return false;
    return std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
}
