// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/tls_context.h"

#include <arpa/inet.h>

#include "platform/posix/library_symbols.h"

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

TOpenSsl Loaded;
std::string LoadError;
bool Tried = false;

bool Load() {
  void* ssl = OpenLibrary("the TLS library", SslName, LoadError);
  void* crypto = ssl ? OpenLibrary("the TLS library", CryptoName, LoadError) : nullptr;
  if (!crypto) return false;
  std::string missing;
  FindSymbol(ssl, "TLS_client_method", Loaded.ClientMethod, missing);
  FindSymbol(ssl, "SSL_CTX_new", Loaded.CtxNew, missing);
  FindSymbol(ssl, "SSL_CTX_free", Loaded.CtxFree, missing);
  FindSymbol(ssl, "SSL_CTX_load_verify_locations", Loaded.LoadVerifyLocations, missing);
  FindSymbol(ssl, "SSL_CTX_set_default_verify_paths", Loaded.SetDefaultVerifyPaths, missing);
  FindSymbol(ssl, "SSL_CTX_set_verify", Loaded.SetVerify, missing);
  FindSymbol(ssl, "SSL_CTX_get0_param", Loaded.Get0Param, missing);
  FindSymbol(crypto, "X509_VERIFY_PARAM_set1_host", Loaded.Set1Host, missing);
  FindSymbol(crypto, "X509_VERIFY_PARAM_set1_ip_asc", Loaded.Set1IpAsc, missing);
  if (!missing.empty()) LoadError = std::string("the TLS library has no ") + missing;
  return missing.empty();
}

const TOpenSsl* OpenSsl(std::string& error) {
  if (!Tried) {
    Tried = true;
    if (!Load()) Loaded = TOpenSsl{};
  }
  if (Loaded.CtxNew) return &Loaded;
  error = LoadError;
  return nullptr;
}

bool IsAddress(const std::string& host) {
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
  X509_VERIFY_PARAM* param = ssl->Get0Param(ctx);
  const bool named = IsAddress(host) ? ssl->Set1IpAsc(param, host.c_str()) == 1
                                     : ssl->Set1Host(param, host.c_str(), host.size()) == 1;
  if (!trusted || !named) {
    error = trusted ? "the broker's name cannot be checked" : "the CA file " + caFile + " cannot be read";
    ssl->CtxFree(ctx);
    return nullptr;
  }
  ssl->SetVerify(ctx, SSL_VERIFY_PEER, nullptr);
  return ctx;
}

void FreeTlsContext(SSL_CTX* ctx) {
  std::string error;
  if (const TOpenSsl* ssl = OpenSsl(error); ssl && ctx) ssl->CtxFree(ctx);
}
