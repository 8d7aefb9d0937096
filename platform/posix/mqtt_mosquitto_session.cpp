// SPDX-License-Identifier: GPL-3.0-or-later
// The TLS session: libmosquitto in the backend's loop. The library owns the protocol and
// the socket, the loop watches the socket and calls mosquitto_loop_read / _write as
// readiness comes, and Serve() calls mosquitto_loop_misc for the keepalive. No thread of
// the library's.
#include "platform/posix/mqtt_session.h"

#include <netdb.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/eventloop.h"
#include "platform/posix/mosquitto_library.h"
#include "platform/posix/name_lookup.h"
#include "platform/posix/tls_context.h"

namespace {
// Messages are sent at most once: a state that is lost is followed by the next one.
constexpr int QosAtMostOnce = 0;
// The will must reach the subscribers when the link dies.
constexpr int QosWill = 1;

std::string NumericAddress(const TLookedUpAddress& a) {
  char host[NI_MAXHOST] = {};
  if (getnameinfo(reinterpret_cast<const sockaddr*>(&a.Addr), a.Len, host, sizeof host, nullptr, 0, NI_NUMERICHOST) != 0)
    return {};
  return host;
}

class TMosquittoSession final : public TMqttClient::TImpl, public std::enable_shared_from_this<TMosquittoSession> {
public:
  const TMosquittoLibrary* Lib = nullptr;
  mosquitto* M = nullptr;
  SSL_CTX* Tls = nullptr;  // the library's while M lives
  int Fd = -1;
  bool WatchingRead = false, WatchingWrite = false;
  uint64_t Attempt = 0;  // a lookup's answer belongs to its attempt only
  size_t Rounds = 0;     // reconnects go round the addresses
  TMqttSettings Settings;

  void Unwatch() {
    TEventLoop* loop = GetEventLoop();
    if (loop && WatchingRead) loop->UnwatchFd(Fd, EV_READ);
    if (loop && WatchingWrite) loop->UnwatchFd(Fd, EV_WRITE);
    WatchingRead = WatchingWrite = false;
    Fd = -1;
  }

  // Never called from inside one of the library's callbacks.
  void Teardown() {
    Unwatch();
    if (M) Lib->Destroy(M);
    M = nullptr;
    if (Tls) FreeTlsContext(Tls);
    Tls = nullptr;
  }

  // What a loop call returned: anything but success ends the connection.
  void Took(int rc) {
    if (rc == MOSQ_ERR_SUCCESS || rc == MOSQ_ERR_NO_CONN) return;
    const int err = errno;
    if (rc == MOSQ_ERR_TLS)
      Fail(TMqttFailure::Tls, "the TLS handshake failed (the broker's certificate is not trusted, or not for its name)");
    else if (rc == MOSQ_ERR_ERRNO && State == TMqttState::Connecting)
      Fail(TMqttFailure::NoAddress, std::strerror(err));
    else if (rc == MOSQ_ERR_ERRNO)
      Fail(TMqttFailure::Lost, std::strerror(err));
    else
      Fail(State == TMqttState::Connecting && rc == MOSQ_ERR_CONN_REFUSED ? TMqttFailure::Refused : TMqttFailure::Lost,
           Lib->StrError(rc));
  }

  void After(const std::shared_ptr<TMosquittoSession>& self) {
    if (State == TMqttState::Failed) {
      Teardown();
      return;
    }
    UpdateWatches(self);
  }

  static void Readable(const std::weak_ptr<TMosquittoSession>& weak) {
    const auto self = weak.lock();
    if (!self || !self->M) return;
    self->Took(self->Lib->LoopRead(self->M, 1));
    // The socket became ready without an error: its connection was made.
    if (self->State != TMqttState::Failed) self->Reached = true;
    self->After(self);
  }

  static void Writable(const std::weak_ptr<TMosquittoSession>& weak) {
    const auto self = weak.lock();
    if (!self || !self->M) return;
    self->Took(self->Lib->LoopWrite(self->M, 1));
    // The socket became ready without an error: its connection was made.
    if (self->State != TMqttState::Failed) self->Reached = true;
    self->After(self);
  }

  // Read while there is a socket; write while the library has bytes to go (the CONNECT
  // of a connect under way among them) or a TLS handshake wants to write.
  void UpdateWatches(const std::shared_ptr<TMosquittoSession>& self) {
    TEventLoop* loop = GetEventLoop();
    if (!loop || !M) return;
    const int fd = Lib->Socket(M);
    if (fd != Fd) Unwatch();
    if (fd < 0) return;
    Fd = fd;
    std::weak_ptr<TMosquittoSession> weak = self;
    if (!WatchingRead) {
      loop->WatchFd(Fd, EV_READ, [weak] { Readable(weak); });
      WatchingRead = true;
    }
    const bool wantWrite = Lib->WantWrite(M);
    if (wantWrite && !WatchingWrite) {
      loop->WatchFd(Fd, EV_WRITE, [weak] { Writable(weak); });
      WatchingWrite = true;
    } else if (!wantWrite && WatchingWrite) {
      loop->UnwatchFd(Fd, EV_WRITE);
      WatchingWrite = false;
    }
  }

  static void OnConnect(mosquitto*, void* user, int rc) {
    auto* self = static_cast<TMosquittoSession*>(user);
    if (rc == 0) {
      self->State = TMqttState::Connected;
      return;
    }
    self->Fail(TMqttFailure::Refused, self->Lib->ConnackString(rc));
  }

  static void OnDisconnect(mosquitto*, void* user, int rc) {
    auto* self = static_cast<TMosquittoSession*>(user);
    if (self->State == TMqttState::Connected || self->State == TMqttState::Connecting)
      self->Fail(TMqttFailure::Lost, rc == 0 ? "closed" : self->Lib->StrError(rc));
  }

  static void OnMessage(mosquitto*, void* user, const mosquitto_message* msg) {
    auto* self = static_cast<TMosquittoSession*>(user);
    if (!self->Message || !msg->topic) return;
    const std::string payload(static_cast<const char*>(msg->payload), msg->payload ? static_cast<size_t>(msg->payloadlen) : 0);
    self->Message(msg->topic, payload);
  }

  // The name looked up: the library connects to the address, so that its own lookup,
  // which waits, has nothing to ask. Its own TLS check would take the broker's name
  // from that address; the context given to it checks the certificate against the
  // name of the profile instead.
  void Begin(const std::shared_ptr<TMosquittoSession>& self, const std::vector<TLookedUpAddress>& addresses) {
    if (addresses.empty()) {
      Fail(TMqttFailure::NoAddress, "the name does not resolve");
      return;
    }
    const std::string address = NumericAddress(addresses[Rounds++ % addresses.size()]);
    M = Lib->New(Settings.ClientId.empty() ? nullptr : Settings.ClientId.c_str(), true, this);
    if (!M) {
      Fail(TMqttFailure::Lost, std::strerror(errno));
      return;
    }
    Lib->ConnectCallbackSet(M, OnConnect);
    Lib->DisconnectCallbackSet(M, OnDisconnect);
    Lib->MessageCallbackSet(M, OnMessage);
    if (!Settings.User.empty())
      Lib->UsernamePwSet(M, Settings.User.c_str(), Settings.Password.empty() ? nullptr : Settings.Password.c_str());
    if (!Settings.WillTopic.empty())
      Lib->WillSet(M, Settings.WillTopic.c_str(), static_cast<int>(Settings.WillPayload.size()),
                   Settings.WillPayload.data(), QosWill, true);
    // This session is the TLS one: a plain connection never comes here.
    std::string error;
    Tls = NewBrokerTlsContext(Settings.Host, Settings.CaFile, error);
    if (!Tls) {
      Fail(TMqttFailure::Tls, error);
      return;
    }
    Lib->VoidOption(M, MOSQ_OPT_SSL_CTX, Tls);
    Lib->IntOption(M, MOSQ_OPT_SSL_CTX_WITH_DEFAULTS, 0);
    Took(Lib->ConnectAsync(M, address.c_str(), Settings.Port, Settings.KeepaliveSeconds));
    After(self);
  }

  void Connect(const TMqttSettings& settings) override {
    std::string error;
    Lib = MosquittoLibrary(error);
    State = TMqttState::Connecting;
    Reached = false;
    Failure = TMqttFailure::None;
    FailureText.clear();
    if (!Lib) {
      Fail(TMqttFailure::NoLibrary, error);
      return;
    }
    Settings = settings;
    const uint64_t attempt = ++Attempt;
    std::weak_ptr<TMosquittoSession> weak = shared_from_this();
    LookUpHost(settings.Host, settings.Port, [weak, attempt](const std::vector<TLookedUpAddress>& addresses) {
      const auto self = weak.lock();
      if (!self || self->Attempt != attempt || self->State != TMqttState::Connecting) return;
      self->Begin(self, addresses);
    });
  }

  bool Publish(const std::string& topic, const std::string& payload, bool retain) override {
    if (State != TMqttState::Connected) return false;
    Took(Lib->Publish(M, nullptr, topic.c_str(), static_cast<int>(payload.size()), payload.data(), QosAtMostOnce,
                      retain));
    After(shared_from_this());
    return State == TMqttState::Connected;
  }

  bool Subscribe(const std::string& topic) override {
    if (State != TMqttState::Connected) return false;
    Took(Lib->Subscribe(M, nullptr, topic.c_str(), QosAtMostOnce));
    After(shared_from_this());
    return State == TMqttState::Connected;
  }

  void Serve() override {
    if (!M) {
      if (State == TMqttState::Connecting) ServeLookups();
      return;
    }
    Took(Lib->LoopMisc(M));
    After(shared_from_this());
  }

  void Stop(const std::string& topic, const std::string& payload) override {
    if (State == TMqttState::Connected) {
      Lib->Publish(M, nullptr, topic.c_str(), static_cast<int>(payload.size()), payload.data(), QosAtMostOnce, true);
      Lib->Disconnect(M);
      // What the socket takes now goes; nothing waits for the rest.
      Lib->LoopWrite(M, 1);
    }
    Close();
  }

  void Close() override {
    ++Attempt;  // a lookup still under way answers no one
    if (M) Teardown();
    State = TMqttState::Idle;
  }
};
}  // namespace

std::shared_ptr<TMqttClient::TImpl> NewMosquittoMqttSession() {
  auto session = std::make_shared<TMosquittoSession>();
  session->UsesTls = true;
  return session;
}
