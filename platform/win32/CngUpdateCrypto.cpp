/*
 * Verifies ECDSA P-256 signatures over SHA-256 and computes the SHA-256 of files, both through
 * Windows CNG. The PEM key and DER signature are first unpacked, with strict checks, into the
 * fixed-width numbers CNG takes; then the data is hashed and the digest verified. A step that
 * fails ends the work with false or no digest, so callers cannot tell a malformed input from a
 * wrong signature.
 */
#include "platform/win32/CngUpdateCrypto.h"

// clang-format off
#include <windows.h>
#include <bcrypt.h>
#include <wincrypt.h>
// clang-format on

#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// The DER of the named curve P-256's identifier (1.2.840.10045.3.1.7).
const unsigned char kP256[] = {0x06, 0x08, 0x2a, 0x86, 0x48, 0xce, 0x3d, 0x03, 0x01, 0x07};

// One DER element at p: its tag, and its contents in [*body, *body + *length). Only the short
// and one- or two-byte long length forms, which is all a P-256 signature has.
bool Element(const unsigned char *&p, const unsigned char *end, unsigned char tag,
             const unsigned char **body, std::size_t *length) {
    // p moves past the element only on success, which lets calls in a row read neighbouring
    // elements.
    if (end - p < 2 || p[0] != tag)
        return false;
    std::size_t n = p[1];
    const unsigned char *q = p + 2;
    if (n & 0x80) {
        // The low seven bits count the length bytes that follow: 81 90 gives one byte and n = 144.
        // A bare 80, the indefinite form, counts zero bytes and is refused.
        const std::size_t bytes = n & 0x7f;
        if (bytes < 1 || bytes > 2 || static_cast<std::size_t>(end - q) < bytes)
            return false;
        n = 0;
        for (std::size_t i = 0; i < bytes; ++i)
            n = n << 8 | *q++;
        if (n < 0x80)
            return false; // not the shortest form: not DER
    }
    // Comparing n with the bytes left, before forming q + n, keeps the pointer from running past
    // the buffer.
    if (static_cast<std::size_t>(end - q) < n)
        return false;
    *body = q;
    *length = n;
    p = q + n;
    return true;
}

// A positive INTEGER of at most 32 bytes (after its sign byte), right-aligned into 32 bytes.
bool Unsigned32(const unsigned char *body, std::size_t length, unsigned char *out) {
    // A set top bit makes a DER integer negative, which r and s cannot be.
    if (length == 0 || (body[0] & 0x80))
        return false;
    if (length > 1 && body[0] == 0 && !(body[1] & 0x80))
        return false; // a needless leading zero: not DER
    // The zero sign byte goes before the size check, so a 33-byte 00 ff... fits as 32 bytes.
    if (body[0] == 0) {
        ++body;
        --length;
    }
    if (length > 32)
        return false;
    std::memset(out, 0, 32);
    // DER drops leading zeros, so a 31-byte number is copied to out + 1 and out[0] stays zero.
    std::memcpy(out + 32 - length, body, length);
    return true;
}

// The DER signature SEQUENCE { INTEGER r, INTEGER s } as the 64 bytes r|s that CNG verifies.
bool SignatureRs(std::string_view der, unsigned char rs[64]) {
    const auto *p = reinterpret_cast<const unsigned char *>(der.data());
    const unsigned char *end = p + der.size();
    const unsigned char *seq = nullptr, *r = nullptr, *s = nullptr;
    std::size_t seqLength = 0, rLength = 0, sLength = 0;
    // Bytes after the sequence are refused here, and bytes after s by the q == seqEnd test below.
    if (!Element(p, end, 0x30, &seq, &seqLength) || p != end)
        return false;
    const unsigned char *q = seq, *seqEnd = seq + seqLength;
    // The order matters: the first call moves q from r to s.
    return Element(q, seqEnd, 0x02, &r, &rLength) && Element(q, seqEnd, 0x02, &s, &sLength) &&
           q == seqEnd && Unsigned32(r, rLength, rs) && Unsigned32(s, sLength, rs + 32);
}

// The 65-byte uncompressed point of a PEM P-256 public key.
bool PublicPoint(std::string_view pem, Bytes &point) {
    // The first call only asks for the size; the second fills the buffer.
    DWORD derLength = 0;
    if (!CryptStringToBinaryA(pem.data(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER,
                              nullptr, &derLength, nullptr, nullptr))
        return false;
    Bytes der(derLength);
    if (!CryptStringToBinaryA(pem.data(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER,
                              der.data(), &derLength, nullptr, nullptr))
        return false;
    CERT_PUBLIC_KEY_INFO *info = nullptr;
    DWORD infoLength = 0;
    if (!CryptDecodeObjectEx(X509_ASN_ENCODING, X509_PUBLIC_KEY_INFO, der.data(), derLength,
                             CRYPT_DECODE_ALLOC_FLAG, nullptr, &info, &infoLength))
        return false;
    // The algorithm identifier says only that this is an elliptic curve key, so the curve is
    // compared as well. The 65 bytes are the 04 mark of an uncompressed point, then 32 each for X
    // and Y.
    const bool ok = info->Algorithm.pszObjId &&
                    std::strcmp(info->Algorithm.pszObjId, szOID_ECC_PUBLIC_KEY) == 0 &&
                    info->Algorithm.Parameters.cbData == sizeof kP256 &&
                    std::memcmp(info->Algorithm.Parameters.pbData, kP256, sizeof kP256) == 0 &&
                    info->PublicKey.cbData == 65 && info->PublicKey.cUnusedBits == 0 &&
                    info->PublicKey.pbData[0] == 0x04;
    if (ok)
        point.assign(info->PublicKey.pbData, info->PublicKey.pbData + 65);
    // The decoded structure is one allocation that holds the key bytes too, so the point is copied
    // out before this.
    LocalFree(info);
    return ok;
}

// SHA-256 through CNG, fed piece by piece.
class TSha256 {
public:
    // A failed step leaves FHash null, and Add and Finish then return false, so callers need no
    // separate check after construction.
    TSha256() {
        if (BCryptOpenAlgorithmProvider(&FAlg, BCRYPT_SHA256_ALGORITHM, nullptr, 0) != 0)
            FAlg = nullptr;
        else if (BCryptCreateHash(FAlg, &FHash, nullptr, 0, nullptr, 0, 0) != 0)
            FHash = nullptr;
    }
    // The hash goes before the provider it was created from.
    ~TSha256() {
        if (FHash)
            BCryptDestroyHash(FHash);
        if (FAlg)
            BCryptCloseAlgorithmProvider(FAlg, 0);
    }
    bool Add(const void *data, std::size_t size) {
        return FHash && BCryptHashData(FHash, static_cast<PUCHAR>(const_cast<void *>(data)),
                                       static_cast<ULONG>(size), 0) == 0;
    }
    // Ends the hash: nothing can be added afterwards, so each digest needs a new object.
    bool Finish(unsigned char digest[32]) {
        return FHash && BCryptFinishHash(FHash, digest, 32, 0) == 0;
    }

private:
    BCRYPT_ALG_HANDLE FAlg = nullptr;
    BCRYPT_HASH_HANDLE FHash = nullptr;
};

class TCngCrypto : public IUpdateCrypto {
public:
    bool VerifySignature(std::string_view publicKeyPem, std::string_view data,
                         std::string_view signature) override {
        Bytes point;
        unsigned char rs[64];
        if (!PublicPoint(publicKeyPem, point) || !SignatureRs(signature, rs))
            return false;
        unsigned char digest[32];
        TSha256 sha;
        if (!sha.Add(data.data(), data.size()) || !sha.Finish(digest))
            return false;

        // CNG's public key blob is a header followed by X and Y, 64 bytes in all; point.data() + 1
        // skips the 04 mark.
        Bytes blob(sizeof(BCRYPT_ECCKEY_BLOB) + 64);
        auto *header = reinterpret_cast<BCRYPT_ECCKEY_BLOB *>(blob.data());
        header->dwMagic = BCRYPT_ECDSA_PUBLIC_P256_MAGIC;
        header->cbKey = 32;
        std::memcpy(blob.data() + sizeof(BCRYPT_ECCKEY_BLOB), point.data() + 1, 64);

        BCRYPT_ALG_HANDLE alg = nullptr;
        if (BCryptOpenAlgorithmProvider(&alg, BCRYPT_ECDSA_P256_ALGORITHM, nullptr, 0) != 0)
            return false;
        BCRYPT_KEY_HANDLE key = nullptr;
        bool ok = false;
        if (BCryptImportKeyPair(alg, nullptr, BCRYPT_ECCPUBLIC_BLOB, &key, blob.data(),
                                static_cast<ULONG>(blob.size()), 0) == 0) {
            // ECDSA has no padding scheme, hence the null padding argument and zero flags.
            ok = BCryptVerifySignature(key, nullptr, digest, sizeof digest, rs, sizeof rs, 0) == 0;
            BCryptDestroyKey(key);
        }
        BCryptCloseAlgorithmProvider(alg, 0);
        return ok;
    }

    std::optional<std::string> FileSha256(const std::filesystem::path &file) override {
        std::ifstream in(file, std::ios::binary);
        if (!in)
            return std::nullopt;
        TSha256 sha;
        std::vector<char> buffer(64 * 1024);
        // The last read usually comes up short and sets the fail state, yet its bytes still count:
        // a file of 100000 bytes gives 65536, then 34464. An empty file adds nothing and gets the
        // digest of no data.
        while (in) {
            in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            if (in.gcount() > 0 && !sha.Add(buffer.data(), static_cast<std::size_t>(in.gcount())))
                return std::nullopt;
        }
        unsigned char digest[32];
        // The loop also ends on a read error; bad() tells that from the end of the file, so a
        // partly read file gets no digest.
        if (in.bad() || !sha.Finish(digest))
            return std::nullopt;
        std::string hex;
        for (unsigned char b : digest) {
            // Two lower-case digits and the terminator; the result has 64 characters.
            char two[3];
            std::snprintf(two, sizeof two, "%02x", b);
            hex += two;
        }
        return hex;
    }
};

} // namespace

// Built on the first call and shared from then on. The class adds no fields, and each operation
// opens and closes its own CNG handles.
IUpdateCrypto &CngUpdateCrypto() {
    static TCngCrypto crypto;
    return crypto;
}
