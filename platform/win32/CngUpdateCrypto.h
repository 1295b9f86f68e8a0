#pragma once
// The update check's cryptography on Windows: CNG (bcrypt) verifies the operator's ECDSA P-256
// signature and hashes the download; crypt32 reads the PEM public key. Nothing of the check's
// own does either.
//
// Implements: the PEM "PUBLIC KEY" of an EC P-256 key (any other kind or curve is refused),
// the signature in the DER form OpenSSL writes (turned into the fixed r|s form CNG takes),
// SHA-256 of a file read in pieces.
// Does not yet: other curves or RSA keys, which no channel's setting names.

#include "platform/update/UpdateServices.h"

IUpdateCrypto &CngUpdateCrypto();
