// SPDX-License-Identifier: GPL-3.0-or-later
// The web server over libmicrohttpd (loaded when a page is first opened), run from the backend's loop: the library keeps its
// sockets in one epoll descriptor, the loop watches that descriptor and the library
// runs, without waiting, when it is ready. The library starts no thread and no timer;
// an idle server costs no wake-up, and the supervisor tick (Poll) enforces the time
// limits.
#include "platform/http_server.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <unordered_set>

#include "platform/eventloop.h"
#include "platform/posix/http_listen.h"
#include "platform/posix/http_unescape.h"
#include "platform/posix/mhd_library.h"

namespace {

// Set by the first server that starts; the library stays loaded from then on.
const TMhdLibrary* Mhd = nullptr;

using TClock = std::chrono::steady_clock;

// Room in a connection's memory beside its request: the reply's status line and
// headers are written there too.
constexpr size_t ReplyHeaderBytes = 2048;
// Runs of the library in a row while it says it has work at once; the rest waits for
// the loop's next round, after the other descriptors and the timers.
constexpr int RunsInARow = 8;
// Connections the kernel keeps waiting to be accepted: as many as it allows, so that a
// crowd of them, which the library accepts and closes beyond an address's share, never
// makes the kernel drop another client's attempt (which would wait a second or more for
// its retry).
constexpr int ListenBacklog = SOMAXCONN;

// One TCP connection, from its accept to its close.
struct TConnection {
  int Fd = -1;
  // When its current request began: its accept, or the end of the reply before.
  TClock::time_point Start;
  bool HeadIn = false;  // the current request's head has come in full
  bool Shut = false;
};

class TMhdServer : public THttpServer {
public:
  TMhdServer(THttpHandler handler, const THttpLimits& limits)
      : Handler(std::move(handler)),
        Limits(limits),
        HeadSeconds(std::max(limits.SecondsForHead, 1u)),
        Seconds(std::max(limits.SecondsPerRequest, 1u)) {}

  ~TMhdServer() override {
    if (Watching) GetEventLoop()->UnwatchFd(EpollFd, EV_READ);
    if (Daemon) Mhd->StopDaemon(Daemon);  // closes the listening socket and every connection
    else if (ListenFd >= 0) close(ListenFd);
    for (TConnection* c : Connections) delete c;
  }

  bool Start(const std::string& address, std::string& error) {
    std::string why;
    if (!Mhd) Mhd = MhdLibrary(why);
    if (!Mhd) {
      error = CannotOpenPage(address, why);
      return false;
    }
    ListenFd = OpenHttpListenSocket(address, ListenBacklog, error);
    if (ListenFd < 0) return false;
    Port_ = ListenPort(ListenFd);
    MHD_OptionItem options[] = {
        {MHD_OPTION_LISTEN_SOCKET, ListenFd, nullptr},
        {MHD_OPTION_CONNECTION_LIMIT, Limits.MaxConnections ? Limits.MaxConnections : 1, nullptr},
        {MHD_OPTION_PER_IP_CONNECTION_LIMIT, Limits.ConnectionsPerAddress, nullptr},
        {MHD_OPTION_CONNECTION_MEMORY_LIMIT, static_cast<intptr_t>(Limits.RequestBytes + ReplyHeaderBytes),
         nullptr},
        // Idle between requests or within one; Poll closes a request that trickles in.
        {MHD_OPTION_CONNECTION_TIMEOUT, static_cast<intptr_t>(Seconds.count()), nullptr},
        {MHD_OPTION_NOTIFY_CONNECTION, reinterpret_cast<intptr_t>(&TMhdServer::OnConnection), this},
        {MHD_OPTION_NOTIFY_COMPLETED, reinterpret_cast<intptr_t>(&TMhdServer::OnCompleted), this},
        {MHD_OPTION_UNESCAPE_CALLBACK, reinterpret_cast<intptr_t>(&TMhdServer::Unescape), nullptr},
        {MHD_OPTION_END, 0, nullptr},
    };
    // No internal thread: the library runs only when we call it. Error logging is left
    // off: a client's mistakes are no news for the operator.
    Daemon = Mhd->StartDaemon(MHD_USE_EPOLL, 0, nullptr, nullptr, &TMhdServer::OnRequest, this,
                              MHD_OPTION_ARRAY, options, MHD_OPTION_END);
    if (!Daemon) {
      error = CannotOpenPage(address, "the web server did not start");
      return false;
    }
    const MHD_DaemonInfo* info = Mhd->GetDaemonInfo(Daemon, MHD_DAEMON_INFO_EPOLL_FD);
    EpollFd = info ? info->epoll_fd : -1;
    if (EpollFd < 0) {
      error = CannotOpenPage(address, "the web server has no descriptor to watch");
      return false;
    }
    if (TEventLoop* loop = GetEventLoop()) {
      loop->WatchFd(EpollFd, EV_READ, [this] { Run(); });
      Watching = true;
    }
    return true;
  }

  uint16 Port() const override { return Port_; }

  void Poll() override {
    const auto now = TClock::now();
    for (TConnection* c : Connections)
      if (!c->Shut && now - c->Start >= (c->HeadIn ? Seconds : HeadSeconds)) {
        // The library closes it on its next run, when it reads the end of the stream.
        shutdown(c->Fd, SHUT_RDWR);
        c->Shut = true;
      }
    // Its own time-outs are checked only when it runs; without a loop this is its only run.
    if (!Connections.empty() || !Watching) Run();
  }

private:
  void Run() {
    RunPending = false;
    for (int i = 0; i < RunsInARow; ++i) {
      const unsigned long closedBefore = Closed;
      Mhd->Run(Daemon);
      // At its connection limit the library stops watching the listening socket, and
      // watches it again only on the run after a connection has gone: without that run
      // the clients waiting to be accepted would wait for the next one to come.
      if (Closed != closedBefore) continue;
      MHD_UNSIGNED_LONG_LONG ms = 0;
      if (Mhd->GetTimeout(Daemon, &ms) != MHD_YES || ms > 0) return;
    }
    // Work left that no descriptor will announce (bytes already read, a request too big
    // being read away): the next round of the loop goes on with it, after the others.
    TEventLoop* loop = GetEventLoop();
    if (!loop || RunPending) return;
    RunPending = true;
    loop->Post([this, alive = std::weak_ptr<int>(Alive)] {
      if (alive.lock()) Run();
    });
  }

  static void OnConnection(void* cls, MHD_Connection* connection, void** socketContext,
                           MHD_ConnectionNotificationCode code) {
    auto* self = static_cast<TMhdServer*>(cls);
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
      auto* c = new TConnection;
      const MHD_ConnectionInfo* info = Mhd->GetConnectionInfo(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
      c->Fd = info ? info->connect_fd : -1;
      c->Start = TClock::now();
      c->Shut = c->Fd < 0;
      self->Connections.insert(c);
      *socketContext = c;
    } else if (auto* c = static_cast<TConnection*>(*socketContext)) {
      self->Connections.erase(c);
      ++self->Closed;
      delete c;
      *socketContext = nullptr;
    }
  }

  // The path and every query argument: a NUL stays "%00", so the path the handler is
  // given is the whole of it.
  static size_t Unescape(void*, MHD_Connection*, char* text) { return DecodePercentKeepingNul(text); }

  static TConnection* ConnectionOf(MHD_Connection* connection) {
    const MHD_ConnectionInfo* info = Mhd->GetConnectionInfo(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    return info ? static_cast<TConnection*>(info->socket_context) : nullptr;
  }

  // A reply sent in full: the next request on the connection gets its own time.
  static void OnCompleted(void*, MHD_Connection* connection, void**, MHD_RequestTerminationCode) {
    if (TConnection* c = ConnectionOf(connection)) {
      c->Start = TClock::now();
      c->HeadIn = false;
    }
  }

  static MHD_Result OnRequest(void* cls, MHD_Connection* connection, const char* url, const char* method,
                              const char*, const char*, size_t* uploadSize, void** requestContext) {
    auto* self = static_cast<TMhdServer*>(cls);
    // The library calls this once the whole head is in.
    if (TConnection* c = ConnectionOf(connection)) c->HeadIn = true;
    THttpRequest request;
    const std::string verb = method;
    request.Method = verb == MHD_HTTP_METHOD_GET    ? THttpMethod::Get
                     : verb == MHD_HTTP_METHOD_HEAD ? THttpMethod::Head
                                                    : THttpMethod::Other;
    // A reply given on the first call, before the library has seen the end of the
    // request, makes it close the connection: a GET or HEAD without a body is answered
    // on the second call and its connection kept. Anything else is answered at once and
    // closed, its body unread.
    static int headersSeen;
    const bool body = Mhd->LookupConnectionValue(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH) ||
                      Mhd->LookupConnectionValue(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_TRANSFER_ENCODING);
    if (request.Method != THttpMethod::Other && !body && !*requestContext) {
      *requestContext = &headersSeen;
      return MHD_YES;
    }
    *uploadSize = 0;
    THttpReply reply;
    if (request.Method == THttpMethod::Other) {
      reply.Status = MHD_HTTP_METHOD_NOT_ALLOWED;
      reply.Body = "Only GET and HEAD are answered here.\n";
    } else {
      request.Path = url;
      request.Arg = [connection](const std::string& key) {
        const char* value = Mhd->LookupConnectionValue(connection, MHD_GET_ARGUMENT_KIND, key.c_str());
        return std::string(value ? value : "");
      };
      try {
        reply = self->Handler(request);
      } catch (const std::exception&) {
        reply = THttpReply{};
        reply.Status = MHD_HTTP_INTERNAL_SERVER_ERROR;
        reply.Body = "The page could not be made.\n";
      }
    }
    return Queue(connection, reply, request.Method == THttpMethod::Other);
  }

  static MHD_Result Queue(MHD_Connection* connection, const THttpReply& reply, bool refused) {
    // The library leaves the body out of a reply to HEAD and keeps its length.
    MHD_Response* response = Mhd->CreateResponseFromBuffer(reply.Body.size(), const_cast<char*>(reply.Body.data()),
                                                             MHD_RESPMEM_MUST_COPY);
    if (!response) return MHD_NO;
    if (!reply.ContentType.empty())
      Mhd->AddResponseHeader(response, MHD_HTTP_HEADER_CONTENT_TYPE, reply.ContentType.c_str());
    // Every reply is made fresh from the station's data, and is exactly what it says.
    Mhd->AddResponseHeader(response, MHD_HTTP_HEADER_CACHE_CONTROL, "no-store");
    Mhd->AddResponseHeader(response, "X-Content-Type-Options", "nosniff");
    if (refused) Mhd->AddResponseHeader(response, MHD_HTTP_HEADER_ALLOW, "GET, HEAD");
    const MHD_Result queued = Mhd->QueueResponse(connection, static_cast<unsigned>(reply.Status), response);
    Mhd->DestroyResponse(response);
    return queued;
  }

  THttpHandler Handler;
  THttpLimits Limits;
  std::chrono::seconds HeadSeconds;  // for a request's head
  std::chrono::seconds Seconds;      // for a request, and for silence
  MHD_Daemon* Daemon = nullptr;
  int ListenFd = -1;
  int EpollFd = -1;
  bool Watching = false;
  uint16 Port_ = 0;
  std::unordered_set<TConnection*> Connections;
  unsigned long Closed = 0;  // connections closed so far
  bool RunPending = false;    // a run posted to the loop
  // Gone with the server: a posted run finds it gone.
  std::shared_ptr<int> Alive = std::make_shared<int>(0);
};

}  // namespace

std::unique_ptr<THttpServer> StartHttpServer(const std::string& address, THttpHandler handler,
                                             const THttpLimits& limits, std::string& error) {
  auto server = std::make_unique<TMhdServer>(std::move(handler), limits);
  if (!server->Start(address, error)) return nullptr;
  return server;
}
