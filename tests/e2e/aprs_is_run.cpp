// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/e2e/aprs_is_run.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "tests/support/files.h"

// Runs the APRS-IS simulator as a child process and learns what it saw through files. The child
// prints its port to one file, which the constructor waits for, and writes its events to another,
// which each query reads and parses anew, so a result is a snapshot. The metric reader stands
// apart: it makes one blocking HTTP request per call.
std::string AprsIsSimPath() { return std::string(SKELVANE_BUILD_DIR) + "/tools/skelvane-aprs-is-sim"; }

namespace {
constexpr int WebReplyMs = 2000;
}

long long WebMetric(int port, const std::string& name) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string reply;
  const std::string request = "GET /metrics HTTP/1.0\r\n\r\n";
  if (connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0 &&
      send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
    char buf[4096];
    pollfd p{fd, POLLIN, 0};
    // HTTP/1.0 with no length parsed: the reply ends when the server closes, or after 2 s of
    // silence. The limit is for each wait, not for the whole reply.
    for (ssize_t n; poll(&p, 1, WebReplyMs) > 0 && (n = recv(fd, buf, sizeof buf, 0)) > 0;)
      reply.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  // A sample line: "skelvane_aprsis_failures_total 3"
  const std::string head = "\n" + name + " ";
  // The newline before and the space after match a whole name at the start of a line, so neither
  // "# TYPE name counter" nor a longer name is taken.
  const size_t at = reply.find(head);
  return at == std::string::npos ? -1 : std::atoll(reply.c_str() + at + head.size());
}

TAprsIsSim::TAprsIsSim(const std::string& dir, const std::vector<std::string>& args)
    : RecordPath(dir + "/aprs-is.record"), OutPath(dir + "/aprs-is.out") {
  // A port left in the output by an earlier run would satisfy the wait below.
  std::remove(RecordPath.c_str());
  std::remove(OutPath.c_str());
  std::vector<std::string> argv{AprsIsSimPath(), "--record", RecordPath};
  argv.insert(argv.end(), args.begin(), args.end());
  Child = std::make_unique<TChild>(argv, std::map<std::string, std::string>{}, dir, OutPath, dir + "/aprs-is.err");
  WaitFor(5000, [&] {
    const std::string out = ReadFile(OutPath);
    // Until the newline is there the number may be cut short, 43 for 43210. On a timeout P stays
    // 0, which callers test for.
    if (out.find('\n') == std::string::npos) return false;
    P = std::stoi(out);
    return true;
  });
}

std::vector<TAprsIsRecord> TAprsIsSim::Records() const { return ParseAprsIsRecord(ReadFile(RecordPath)); }

std::vector<TAprsIsRecord> TAprsIsSim::Records(TAprsIsEvent event) const {
  std::vector<TAprsIsRecord> out;
  for (const TAprsIsRecord& r : Records())
    if (r.Event == event) out.push_back(r);
  return out;
}

std::string TAprsIsSim::Text() const { return ReadFile(RecordPath); }

bool TAprsIsSim::WaitRecords(int timeoutMs,
                             const std::function<bool(const std::vector<TAprsIsRecord>&)>& done) const {
  // The condition gets the whole record each time, not just what is new.
  return WaitFor(timeoutMs, [&] { return done(Records()); });
}
