/*
 * Checks an ECDSA P-256 signature and hashes a file through OpenSSL's EVP calls, for the update
 * check to decide on. Each OpenSSL handle sits in a unique_ptr, so the many early returns need no
 * clean-up of their own. Any failing step ends as a refusal: false from the verification, nothing
 * from the hash. The one shared object has no fields, and each call builds its own digest context.
 */
#include "platform/linux/OpenSslCrypto.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdio>
#include <fstream>
#include <memory>

namespace {

template <auto Free> struct Deleter {
    template <class T> void operator()(T *p) const { Free(p); }
};
using Bio = std::unique_ptr<BIO, Deleter<BIO_free>>;
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY_free>>;
using Md = std::unique_ptr<EVP_MD_CTX, Deleter<EVP_MD_CTX_free>>;

class TOpenSslCrypto : public IUpdateCrypto {
public:
    bool VerifySignature(std::string_view publicKeyPem, std::string_view data,
                         std::string_view signature) override {
        // The BIO reads the caller's bytes in place without copying them, so publicKeyPem must
        // stay alive until the key has been parsed.
        Bio bio(BIO_new_mem_buf(publicKeyPem.data(), static_cast<int>(publicKeyPem.size())));
        if (!bio)
            return false;
        Key key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
        // Only the curve the program is built for: a key of another kind is a wrong setting,
        // not a reason to accept what it verifies.
        if (!key || !EVP_PKEY_is_a(key.get(), "EC"))
            return false;
        char group[64] = {};
        size_t groupLength = 0;
        // "prime256v1" is OpenSSL's name for P-256. A key on another curve, such as secp384r1,
        // passes the EC test above and is turned away here.
        if (!EVP_PKEY_get_utf8_string_param(key.get(), "group", group, sizeof group,
                                            &groupLength) ||
            std::string_view(group, groupLength) != "prime256v1")
            return false;
        Md md(EVP_MD_CTX_new());
        if (!md || EVP_DigestVerifyInit(md.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1)
            return false;
        // OpenSSL answers 1 for a match, 0 for a mismatch and may answer a negative number for
        // other errors. Comparing with 1 matters: a plain truth test would take a negative answer
        // as verified.
        return EVP_DigestVerify(md.get(), reinterpret_cast<const unsigned char *>(signature.data()),
                                signature.size(),
                                reinterpret_cast<const unsigned char *>(data.data()),
                                data.size()) == 1;
    }

    std::optional<std::string> FileSha256(const std::filesystem::path &file) override {
        std::ifstream in(file, std::ios::binary);
        Md md(EVP_MD_CTX_new());
        if (!in || !md || EVP_DigestInit_ex(md.get(), EVP_sha256(), nullptr) != 1)
            return std::nullopt;
        char buffer[64 * 1024];
        // The last read usually comes up short and sets the fail bit, yet its bytes still count,
        // hence gcount. A file of 100000 bytes gives 65536, then 34464, and the loop ends. An
        // empty file adds nothing and yields the hash of empty input.
        while (in) {
            in.read(buffer, sizeof buffer);
            if (in.gcount() > 0 && EVP_DigestUpdate(md.get(), buffer, in.gcount()) != 1)
                return std::nullopt;
        }
        // The end of the file sets the eof and fail bits too, so only the bad bit tells a real
        // read error from a normal finish.
        if (in.bad())
            return std::nullopt;
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned length = 0;
        if (EVP_DigestFinal_ex(md.get(), digest, &length) != 1)
            return std::nullopt;
        std::string hex;
        for (unsigned i = 0; i < length; ++i) {
            // Two digits and the terminating null. The padding keeps small bytes two wide: 10
            // becomes "0a".
            char two[3];
            std::snprintf(two, sizeof two, "%02x", digest[i]);
            hex += two;
        }
        return hex;
    }
};

} // namespace

IUpdateCrypto &OpenSslUpdateCrypto() {
    static TOpenSslCrypto crypto;
    return crypto;
}
