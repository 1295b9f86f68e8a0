#pragma once
// The update check's cryptography on Linux: OpenSSL's EVP interface verifies the operator's
// signature and hashes the download. Nothing of the check's own does either.

#include "platform/update/UpdateServices.h"

IUpdateCrypto &OpenSslUpdateCrypto();
