// SPDX-License-Identifier: GPL-3.0-or-later
// The TLS context the MQTT client hands to libmosquitto: the broker's certificate
// checked against a CA (a file, or the system's trust store) and against the broker's
// name, which OpenSSL checks itself. So the library can connect to the address that
// was looked up without waiting, and still verify the name the profile gives, which its
// own check would take from the address. OpenSSL is already loaded with libmosquitto;
// its functions are taken from it, not linked.
#pragma once
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <string>

// A client context for a broker named host ("broker.lan", or an address): null, with
// the reason in error, when OpenSSL or the CA file cannot be used.
SSL_CTX* NewBrokerTlsContext(const std::string& host, const std::string& caFile, std::string& error);
void FreeTlsContext(SSL_CTX* ctx);
