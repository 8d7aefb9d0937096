// SPDX-License-Identifier: GPL-3.0-or-later
// A small read-only web server served from the backend's own loop: it never waits on a
// client, so a slow or hostile one cannot hold up the station feed. Each request is
// answered at once from a handler that returns the whole reply.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/types.h"

enum class THttpMethod { Get, Head, Other };

struct THttpRequest {
  THttpMethod Method = THttpMethod::Get;
  // The path as the server decoded it ("/graph/wind.svg"), without the query.
  std::string Path;
  // The value of a query argument ("day" of "?day=yesterday"); empty when absent.
  std::function<std::string(const std::string& key)> Arg;
};

struct THttpReply {
  int Status = 404;
  std::string ContentType = "text/plain; charset=utf-8";
  std::string Body;
};

using THttpHandler = std::function<THttpReply(const THttpRequest&)>;

// What one client may cost; beyond it the connection is refused or closed.
struct THttpLimits {
  unsigned MaxConnections = 32;
  // Of those, what one address may hold: a browser opens six at most, with room for a
  // second one or a scraper on the same computer; a crowd from one host leaves the rest
  // to everyone else.
  unsigned ConnectionsPerAddress = 12;
  unsigned RequestBytes = 16 * 1024;  // request line and headers together
  // From the connection's start, or the end of its last reply, to the end of the
  // request head: a browser sends it in one go, a head that trickles holds a place.
  unsigned SecondsForHead = 3;
  // From the connection's start, or the end of its last reply, to the end of its reply;
  // also the longest a connection may stay silent.
  unsigned SecondsPerRequest = 10;
};

class THttpServer {
public:
  virtual ~THttpServer() = default;
  // The port the server listens on (the one chosen when the address named port 0).
  virtual uint16 Port() const = 0;
  // Call now and then (the supervisor tick does): closes clients over their time.
  virtual void Poll() = 0;
};

// Listens at address, "host:port" ("127.0.0.1:8080", "0.0.0.0:8080", "[::1]:8080"), and
// serves every request through handler from the event loop installed by the backend.
// Null, with a message for the operator in error, when the address is no such text or
// cannot be opened.
std::unique_ptr<THttpServer> StartHttpServer(const std::string& address, THttpHandler handler,
                                             const THttpLimits& limits, std::string& error);
