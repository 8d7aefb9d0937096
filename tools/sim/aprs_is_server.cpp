// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/sim/aprs_is_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "tools/sim/aprs_is_protocol.h"
#include "tools/sim/arg_reader.h"

// Runs an APRS-IS server in one thread on non-blocking sockets, driven by repeated calls of Step
// after one successful Listen. Step polls, accepts, reads and flushes, then sends keepalives and
// drops closed clients. Received bytes gather in a client's In until an LF hands a line to Line,
// which passes the first one to Login and records later ones; replies gather in Out until the
// socket takes them. The fault mode from the command line changes single steps along this path.
const char kAprsIsUsage[] =
    "usage: skelvane-aprs-is-sim [options]\n"
    "An APRS-IS server on the loopback, for tests: a \"# \" banner on connect, the\n"
    "client's login line \"user CALL pass PASSCODE vers NAME VERSION [filter ...]\",\n"
    "\"# logresp CALL verified, server NAME\" (or unverified) by the standard passcode,\n"
    "\"# \" keepalives, lines ending in CR LF of at most 512 bytes. Its port is printed\n"
    "on the first line of standard output. Every connection is recorded, one event a\n"
    "line: \"N open MS ms\" (since the server started), \"N login LINE\", \"N verified\n"
    "LINE\" or \"N unverified LINE\" for each line sent after the login (byte for byte,\n"
    "without CR LF), \"N fault WHAT\" for a line that breaks the rules, \"N close\n"
    "client|server|error ...\".\n"
    "  --address ADDR     listen on ADDR (default 127.0.0.1; ::1 for IPv6)\n"
    "  --port N           listen on port N (default: an ephemeral one)\n"
    "  --name NAME        the server's name (default SKELSIM)\n"
    "  --keepalive S      a keepalive comment every S seconds (default 20)\n"
    "  --record FILE      append the record to FILE (default: standard output)\n"
    "  --fault MODE       break as MODE:\n"
    "                     refuse           take the port, listen on it not at all\n"
    "                     no-read          accept, send, never read\n"
    "                     no-logresp       read the login, never answer it\n"
    "                     unverified       answer every login unverified\n"
    "                     silent           answer the login, then send nothing\n"
    "                     close-each-line  close after each line received\n"
    "                     long-line        send one line of 1 MiB after the login\n"
    "                     noise            send 64 KiB of binary noise after the login\n";

namespace {

struct TFaultName {
  TAprsIsFault Fault;
  const char* Name;
};
constexpr TFaultName FaultNames[] = {
    {TAprsIsFault::Refuse, "refuse"},           {TAprsIsFault::NoRead, "no-read"},
    {TAprsIsFault::NoLogresp, "no-logresp"},    {TAprsIsFault::Unverified, "unverified"},
    {TAprsIsFault::Silent, "silent"},           {TAprsIsFault::CloseEachLine, "close-each-line"},
    {TAprsIsFault::LongLine, "long-line"},      {TAprsIsFault::Noise, "noise"},
};

constexpr long MostKeepaliveSeconds = 3600;
constexpr long HighestPort = 65535;
constexpr size_t LongLineBytes = 1 << 20;
constexpr size_t NoiseBytes = 64 << 10;
// A client whose line runs this long without an end has lost its line ends.
constexpr size_t MostPendingBytes = 64 << 10;
constexpr size_t ReadChunkBytes = 4096;
// Small, so that a client writing to a server that never reads fills it soon.
constexpr int NoReadBufferBytes = 4096;
constexpr int ListenBacklog = 16;
const char kBanner[] = "# skelvane-aprs-is-sim 1.0";
const char kCrLf[] = "\r\n";

std::string Noise() {
  std::string bytes(NoiseBytes, '\0');
  // The start value must not be zero, since xorshift would then yield zeros forever; the unsigned
  // type makes the right shift bring in zero bits.
  uint32_t x = 2463534242u;  // xorshift: the same noise every time
  for (char& b : bytes) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = static_cast<char>(x & 0xff);
  }
  return bytes;
}

// The time in the keepalive, as the real servers write it: "25 Dec 2026 23:59:00 GMT".
std::string Now() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[40];
  std::strftime(text, sizeof text, "%d %b %Y %H:%M:%S GMT", &tm);
  return text;
}

}  // namespace

// Options are stored as they are read, so a false return can leave o partly changed, and a
// repeated option overrides the earlier one.
bool ParseAprsIsArgs(const std::vector<std::string>& args, TAprsIsOptions& o, std::string& error) {
  TArgReader r(args);
  while (!r.Done()) {
    const std::string opt = r.Next();
    long n = 0;
    if (opt == "--address") {
      if (!r.Value(opt, o.Address, error)) return false;
    } else if (opt == "--port") {
      // 0 is allowed and lets the system pick a free port, which Listen then looks up.
      if (!r.Int(opt, 0, HighestPort, n, error)) return false;
      o.Port = static_cast<int>(n);
    } else if (opt == "--name") {
      if (!r.Value(opt, o.Name, error)) return false;
      // The name is one word within the logresp and keepalive lines, so a space, comma or line end
      // in it would garble them.
      if (o.Name.empty() || o.Name.find_first_of(" ,\r\n") != std::string::npos) {
        error = "--name takes one word";
        return false;
      }
    } else if (opt == "--keepalive") {
      if (!r.Int(opt, 1, MostKeepaliveSeconds, n, error)) return false;
      o.KeepaliveSeconds = static_cast<int>(n);
    } else if (opt == "--record") {
      if (!r.Value(opt, o.RecordFile, error)) return false;
    } else if (opt == "--fault") {
      std::string mode;
      if (!r.Value(opt, mode, error)) return false;
      bool known = false;
      for (const TFaultName& f : FaultNames)
        if (mode == f.Name) {
          o.Fault = f.Fault;
          known = true;
        }
      if (!known) {
        error = "--fault: unknown mode " + mode;
        return false;
      }
    } else {
      error = "unknown option " + opt;
      return false;
    }
  }
  return true;
}

// One connection's state. Fd turns -1 on closing, but the entry stays in Clients until the end of
// Step; In holds bytes not yet cut into lines, Out those not yet sent.
struct TAprsIsServer::TClient {
  int Fd = -1;
  int Id = 0;
  bool LoggedIn = false;
  bool Verified = false;
  bool CloseWhenSent = false;
  std::string In;
  std::string Out;
};

// LastKeepalive copies Started, so Started has to be declared before it in the class. Both streams
// must outlive the server.
TAprsIsServer::TAprsIsServer(const TAprsIsOptions& o, std::ostream& record, std::ostream& log)
    : O(o), RecordOut(record), Log(log), Started(std::chrono::steady_clock::now()), LastKeepalive(Started) {}

// Closes the sockets directly rather than through Close, so clients still connected at shutdown
// get no close event in the record.
TAprsIsServer::~TAprsIsServer() {
  for (auto& c : Clients) close(c->Fd);
  if (Listener >= 0) close(Listener);
}

bool TAprsIsServer::Listen(std::string& error) {
  sockaddr_storage addr{};
  socklen_t len = 0;
  auto* v4 = reinterpret_cast<sockaddr_in*>(&addr);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&addr);
  // Both address forms share the one sockaddr_storage; its family field, set by the branch that
  // matches, later tells which form applies.
  if (inet_pton(AF_INET, O.Address.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(static_cast<uint16_t>(O.Port));
    len = sizeof *v4;
  } else if (inet_pton(AF_INET6, O.Address.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(static_cast<uint16_t>(O.Port));
    len = sizeof *v6;
  } else {
    error = "not a numeric address: " + O.Address;
    return false;
  }
  // Accept loops until no connection is waiting, which would block for good on a blocking
  // listener.
  Listener = socket(addr.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (Listener < 0) {
    error = std::string("socket: ") + std::strerror(errno);
    return false;
  }
  const int one = 1;
  // Lets a restarted server bind its port again while old connections linger in TIME_WAIT.
  setsockopt(Listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  // Set on the listener before listen, because accepted sockets inherit the size from it.
  if (O.Fault == TAprsIsFault::NoRead)
    setsockopt(Listener, SOL_SOCKET, SO_RCVBUF, &NoReadBufferBytes, sizeof NoReadBufferBytes);
  if (bind(Listener, reinterpret_cast<sockaddr*>(&addr), len) != 0) {
    error = "bind " + O.Address + ":" + std::to_string(O.Port) + ": " + std::strerror(errno);
    return false;
  }
  // A bound socket that does not listen keeps the port ours and refuses every connect.
  if (O.Fault != TAprsIsFault::Refuse && listen(Listener, ListenBacklog) != 0) {
    error = std::string("listen: ") + std::strerror(errno);
    return false;
  }
  // getsockname reads len as the room available, so it is set back to the full storage size; with
  // port 0 this is where the real port becomes known.
  len = sizeof addr;
  getsockname(Listener, reinterpret_cast<sockaddr*>(&addr), &len);
  BoundPort = ntohs(addr.ss_family == AF_INET ? v4->sin_port : v6->sin6_port);
  return true;
}

void TAprsIsServer::Step(int timeoutMs) {
  std::vector<pollfd> fds;
  const bool listening = O.Fault != TAprsIsFault::Refuse;
  if (listening) fds.push_back({Listener, POLLIN, 0});
  for (auto& c : Clients) {
    // Without reads, waiting input would make POLLIN fire at once in every step; POLLRDHUP still
    // reports that the client has closed its end.
    short events = O.Fault == TAprsIsFault::NoRead ? POLLRDHUP : POLLIN;
    // An idle socket is nearly always writable, so asking for POLLOUT with nothing to send would
    // turn the loop into a busy one.
    if (!c->Out.empty()) events |= POLLOUT;
    fds.push_back({c->Fd, events, 0});
  }
  const int keepaliveMs = O.KeepaliveSeconds * 1000;
  const auto sinceKeepalive = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::steady_clock::now() - LastKeepalive).count();
  // With a 20 s keepalive sent 19950 ms ago, 50 ms remain, and a timeout of 100 is cut to 50. The
  // floor of 0 matters because poll takes a negative timeout as no limit.
  const int untilKeepalive = static_cast<int>(std::max<long long>(0, keepaliveMs - sinceKeepalive));
  poll(fds.data(), fds.size(), std::min(timeoutMs, untilKeepalive));
  size_t i = 0;
  // The i++ steps past the listener's entry; when not listening it is skipped, and i stays 0 at
  // the first client.
  if (listening && (fds[i++].revents & POLLIN)) Accept();
  // Serve the clients polled for; those accepted just now wait for the next step.
  const size_t polled = fds.size() - i;
  for (size_t k = 0; k < polled; ++k, ++i) {
    // Position k matches fds because Accept appends at the end and closed clients are not erased
    // before the loop is over.
    TClient& c = *Clients[k];
    const short ev = fds[i].revents;
    if (ev & (POLLIN | POLLHUP | POLLERR)) Read(c);
    // Read may have closed the client already, hence the test of Fd here and before Flush.
    if (c.Fd >= 0 && (ev & POLLRDHUP) && O.Fault == TAprsIsFault::NoRead) Close(c, "client");
    if (c.Fd >= 0 && (ev & POLLOUT)) Flush(c);
  }
  Keepalives();
  std::erase_if(Clients, [](const std::unique_ptr<TClient>& c) { return c->Fd < 0; });
}

void TAprsIsServer::Accept() {
  for (;;) {
    int fd = accept4(Listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    auto c = std::make_unique<TClient>();
    c->Fd = fd;
    c->Id = ++Connections;
    // When, so that a test can measure the client's back-off between connections.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - Started);
    // Recorded before the banner goes out, so that a close caused by a failed send stands after
    // the open.
    Record(*c, TAprsIsEvent::Open, std::to_string(ms.count()) + " ms");
    Send(*c, std::string(kBanner) + kCrLf);
    Clients.push_back(std::move(c));
  }
}

// Takes at most 4096 bytes a step; poll reports the socket again while more is waiting.
void TAprsIsServer::Read(TClient& c) {
  char buf[ReadChunkBytes];
  ssize_t n = recv(c.Fd, buf, sizeof buf, 0);
  if (n == 0) return Close(c, "client");
  if (n < 0) {
    if (errno == EAGAIN || errno == EINTR) return;
    return Close(c, std::string("error ") + std::strerror(errno));
  }
  c.In.append(buf, static_cast<size_t>(n));
  // Line can close the client, and lines left in the buffer are then not processed.
  for (size_t lf; c.Fd >= 0 && (lf = c.In.find('\n')) != std::string::npos;) {
    const std::string line = c.In.substr(0, lf);
    // Removed before Line runs, so that Close counts just the bytes that were never handled.
    c.In.erase(0, lf + 1);
    Line(c, line);
  }
  // Discards an overlong unfinished line and records the fault, but keeps the connection open.
  if (c.Fd >= 0 && c.In.size() > MostPendingBytes) {
    Record(c, TAprsIsEvent::Fault, "no line end in " + std::to_string(c.In.size()) + " bytes");
    c.In.clear();
  }
}

void TAprsIsServer::Line(TClient& c, const std::string& lineWithCr) {
  const std::string fault = AprsIsLineFault(lineWithCr);
  if (!fault.empty()) Record(c, TAprsIsEvent::Fault, fault);
  // A line with a fault is still handled: the record shows the fault first, then the line as a
  // login or as data.
  const std::string line =
      !lineWithCr.empty() && lineWithCr.back() == '\r' ? lineWithCr.substr(0, lineWithCr.size() - 1) : lineWithCr;
  if (!c.LoggedIn) {
    Login(c, line);
  } else {
    Record(c, c.Verified ? TAprsIsEvent::Verified : TAprsIsEvent::Unverified, line);
  }
  if (c.Fd >= 0 && O.Fault == TAprsIsFault::CloseEachLine) {
    // The close waits until Out is empty, so after a login line the client still gets its logresp.
    c.CloseWhenSent = true;
    Flush(c);
  }
}

void TAprsIsServer::Login(TClient& c, const std::string& line) {
  Record(c, TAprsIsEvent::Login, line);
  TAprsIsLogin login;
  std::string error;
  if (!ParseAprsIsLogin(line, login, error)) {
    Record(c, TAprsIsEvent::Fault, error);
    return Close(c, "server");
  }
  // Set before the NoLogresp return, so that later lines are recorded as data and not parsed as
  // logins.
  c.LoggedIn = true;
  c.Verified = O.Fault != TAprsIsFault::Unverified && AprsIsVerified(login);
  Log << "connection " << c.Id << ": " << login.Call << (c.Verified ? " verified" : " unverified") << ", "
      << login.Software << " " << login.Version << "\n" << std::flush;
  if (O.Fault == TAprsIsFault::NoLogresp) return;
  Send(c, AprsIsLogresp(login.Call, c.Verified, O.Name) + kCrLf);
  // Far more than a socket usually takes at once; the rest waits in Out and leaves over later
  // steps.
  if (O.Fault == TAprsIsFault::LongLine) Send(c, std::string(LongLineBytes, 'X') + kCrLf);
  if (O.Fault == TAprsIsFault::Noise) Send(c, Noise());
}

void TAprsIsServer::Send(TClient& c, const std::string& bytes) {
  c.Out += bytes;
  Flush(c);
}

void TAprsIsServer::Flush(TClient& c) {
  while (!c.Out.empty()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error return, where SIGPIPE would end
    // the process.
    ssize_t n = send(c.Fd, c.Out.data(), c.Out.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    // The socket is full; what is left stays in Out, and Step asks for POLLOUT because of it.
    if (n < 0 && errno == EAGAIN) return;
    if (n < 0) return Close(c, std::string("error ") + std::strerror(errno));
    c.Out.erase(0, static_cast<size_t>(n));
  }
  if (c.CloseWhenSent) Close(c, "server");
}

void TAprsIsServer::Close(TClient& c, const std::string& why) {
  // A second call does nothing, so each connection has at most one close event.
  if (c.Fd < 0) return;
  if (!c.In.empty()) Record(c, TAprsIsEvent::Fault, "closed with " + std::to_string(c.In.size()) + " bytes of a line");
  Record(c, TAprsIsEvent::Close, why);
  close(c.Fd);
  c.Fd = -1;
}

void TAprsIsServer::Keepalives() {
  const auto now = std::chrono::steady_clock::now();
  if (now - LastKeepalive < std::chrono::seconds(O.KeepaliveSeconds)) return;
  // Counts from the moment of sending, so a late step delays the next keepalive and causes no
  // burst to catch up.
  LastKeepalive = now;
  // "# skelvane-aprs-is-sim 1.0 25 Dec 2026 23:59:00 GMT SKELSIM 127.0.0.1:14580"
  const std::string line =
      std::string(kBanner) + " " + Now() + " " + O.Name + " " + O.Address + ":" + std::to_string(BoundPort) + kCrLf;
  // Send may close a client but does not erase it, so the loop stays valid. In silent mode,
  // clients that have not logged in still get keepalives.
  for (auto& c : Clients)
    if (c->Fd >= 0 && !(O.Fault == TAprsIsFault::Silent && c->LoggedIn)) Send(*c, line);
}

void TAprsIsServer::Record(const TClient& c, TAprsIsEvent event, const std::string& text) {
  // Flushed line by line, so that a test reading the record while the server runs sees each event
  // at once.
  RecordOut << AprsIsRecordLine({c.Id, event, text}) << std::flush;
}
