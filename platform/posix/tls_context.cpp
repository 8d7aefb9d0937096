// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/tls_context.h"

#include <arpa/inet.h>

#include "platform/posix/shared_library.h"

namespace {
// The sonames of the generation the headers are from (Debian: libssl3).
constexpr const char SslName[] = "libssl.so.3";
constexpr const char CryptoName[] = "libcrypto.so.3";

struct TOpenSsl {
  decltype(&::TLS_client_method) ClientMethod;
  decltype(&::SSL_CTX_new) CtxNew;
  decltype(&::SSL_CTX_free) CtxFree;
  decltype(&::SSL_CTX_load_verify_locations) LoadVerifyLocations;
  decltype(&::SSL_CTX_set_default_verify_paths) SetDefaultVerifyPaths;
  decltype(&::SSL_CTX_set_verify) SetVerify;
  decltype(&::SSL_CTX_get0_param) Get0Param;
  decltype(&::X509_VERIFY_PARAM_set1_host) Set1Host;
  decltype(&::X509_VERIFY_PARAM_set1_ip_asc) Set1IpAsc;
};

// One table serves the whole process. A non-null CtxNew stands for a complete table, functions of
// both libraries included, because a failed load clears every pointer.
TOpenSsl Loaded;
std::string LoadError;
bool Tried = false;

// The && stops at the first library that fails, so LoadError holds that one's reason.
bool Load() {
  return LoadSharedLibrary(SslName, std::string("the TLS library ") + SslName,
                           {Symbol("TLS_client_method", Loaded.ClientMethod), Symbol("SSL_CTX_new", Loaded.CtxNew),
                            Symbol("SSL_CTX_free", Loaded.CtxFree),
                            Symbol("SSL_CTX_load_verify_locations", Loaded.LoadVerifyLocations),
                            Symbol("SSL_CTX_set_default_verify_paths", Loaded.SetDefaultVerifyPaths),
                            Symbol("SSL_CTX_set_verify", Loaded.SetVerify),
                            Symbol("SSL_CTX_get0_param", Loaded.Get0Param)},
                           LoadError) &&
         LoadSharedLibrary(CryptoName, std::string("the TLS library ") + CryptoName,
                           {Symbol("X509_VERIFY_PARAM_set1_host", Loaded.Set1Host),
                            Symbol("X509_VERIFY_PARAM_set1_ip_asc", Loaded.Set1IpAsc)},
                           LoadError);
}

const TOpenSsl* OpenSsl(std::string& error) {
  if (!Tried) {
    // Set before the attempt, so a failure is final for the process: later calls get the stored
    // LoadError without another load.
    Tried = true;
    // libssl may have filled CtxNew before libcrypto failed; without this reset the test below
    // would hand out a table with null functions.
    if (!Load()) Loaded = TOpenSsl{};
  }
  if (Loaded.CtxNew) return &Loaded;
  error = LoadError;
  return nullptr;
}

bool IsAddress(const std::string& host) {
  // Sized for the 16 bytes of an IPv6 address, which also hold the 4 of IPv4; just the parse
  // result counts.
  unsigned char buf[sizeof(in6_addr)];
  return inet_pton(AF_INET, host.c_str(), buf) == 1 || inet_pton(AF_INET6, host.c_str(), buf) == 1;
}
}  // namespace

SSL_CTX* NewBrokerTlsContext(const std::string& host, const std::string& caFile, std::string& error) {
  const TOpenSsl* ssl = OpenSsl(error);
  if (!ssl) return nullptr;
  SSL_CTX* ctx = ssl->CtxNew(ssl->ClientMethod());
  if (!ctx) {
    error = "the TLS library cannot make a context";
    return nullptr;
  }
  const bool trusted = caFile.empty() ? ssl->SetDefaultVerifyPaths(ctx) == 1
                                      : ssl->LoadVerifyLocations(ctx, caFile.c_str(), nullptr) == 1;
  // Borrowed from ctx and freed with it, so it gets no free of its own.
  X509_VERIFY_PARAM* param = ssl->Get0Param(ctx);
  const bool named = IsAddress(host) ? ssl->Set1IpAsc(param, host.c_str()) == 1
                                     : ssl->Set1Host(param, host.c_str(), host.size()) == 1;
  if (!trusted || !named) {
    error = trusted ? "the broker's name cannot be checked" : "the CA file " + caFile + " cannot be read";
    ssl->CtxFree(ctx);
    return nullptr;
  }
  // A client context does not verify by default; this makes the handshake fail when the chain or
  // name check does. The caller then owns ctx and returns it through FreeTlsContext.
  ssl->SetVerify(ctx, SSL_VERIFY_PEER, nullptr);
  return ctx;
}

void FreeTlsContext(SSL_CTX* ctx) {
  std::string error;
  if (const TOpenSsl* ssl = OpenSsl(error); ssl && ctx) ssl->CtxFree(ctx);
}
