// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/e2e/direwolf_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "tests/e2e/station_run.h"
#include "tests/support/files.h"

namespace {
constexpr int ReadyTimeoutMs = 10000;
constexpr int StopTimeoutMs = 10000;
constexpr int SampleRate = 44100;
// Dire Wolf reads at most 2 KB of a datagram: 512 samples (11.6 ms) a datagram.
constexpr size_t PlayChunkBytes = 1024;
constexpr int PlayChunkMs = 5;

std::string StripColours(const std::string& s) { return std::regex_replace(s, std::regex("\x1b\\[[0-9;]*m"), ""); }

void WriteWav(const std::string& raw, const std::string& path) {
  auto le = [](std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  std::string h = "RIFF";
  le(h, static_cast<uint32_t>(36 + raw.size()), 4);
  h += "WAVEfmt ";
  le(h, 16, 4);
  le(h, 1, 2);  // PCM
  le(h, 1, 2);  // mono
  le(h, SampleRate, 4);
  le(h, SampleRate * 2, 4);
  le(h, 2, 2);
  le(h, 16, 2);
  h += "data";
  le(h, static_cast<uint32_t>(raw.size()), 4);
  std::ofstream(path, std::ios::binary) << h << raw;
}

// The samples of a WAV file: what follows its "data" chunk header.
std::string Samples(const std::string& wav) {
  const size_t data = wav.find("data", 12);
  return data == std::string::npos ? "" : wav.substr(data + 8);
}
}  // namespace

// Below the kernel's ephemeral ports, which Dire Wolf refuses as a KISS port, and
// spread by the process so that tests running side by side seldom meet.
int FreePort(bool udp) {
  constexpr int First = 20000, Span = 10000;
  for (int i = 0; i < Span; ++i) {
    const int port = First + (static_cast<int>(getpid()) * 37 + i * 7 + (udp ? 1 : 0)) % Span;
    const int fd = socket(AF_INET, udp ? SOCK_DGRAM : SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    const bool free = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(fd);
    if (free) return port;
  }
  return 0;
}

TDireWolf::TDireWolf(const std::string& dir, int kissPort, int udpPort) : Dir(dir), Kiss(kissPort), Udp(udpPort) {
  // Dire Wolf cuts an ADEVICE name at 29 characters: the file PCM is named here.
  std::ofstream(Dir + "/asound.conf") << "pcm.dwtx { type file  slave.pcm null  file \"" << Dir
                                      << "/tx.raw\"  format raw }\n";
  std::ofstream(Dir + "/direwolf.conf") << "ADEVICE udp:" << Udp << " dwtx\nARATE 44100\nACHANNELS 1\nCHANNEL 0\n"
                                        << "MYCALL N0CALL\nMODEM 1200\nAGWPORT 0\nKISSPORT " << Kiss << "\n";
  Launch();
}

TDireWolf::~TDireWolf() { Stop(); }

bool TDireWolf::Launch() {
  const std::string log = Dir + "/direwolf-" + std::to_string(++Starts) + ".log";
  // -t 0: no colours; -p: the virtual KISS pseudo-terminal; -d k: every KISS frame shown.
  Child = std::make_unique<TChild>(
      std::vector<std::string>{"/bin/sh", "-c", "exec direwolf -t 0 -p -d k -c " + Dir + "/direwolf.conf >" + log + " 2>&1"},
      std::map<std::string, std::string>{{"ALSA_CONFIG_PATH", "/usr/share/alsa/alsa.conf:" + Dir + "/asound.conf"}},
      Dir);
  std::smatch m;
  const std::regex pty("Virtual KISS TNC is available on (/dev/pts/[0-9]+)");
  PtyPath.clear();
  WaitFor(ReadyTimeoutMs, [&] {
    const std::string text = ReadFile(log);
    if (!std::regex_search(text, m, pty) || text.find("Ready to accept KISS TCP client") == std::string::npos)
      return false;
    PtyPath = m[1];
    return true;
  });
  return Ready();
}

bool TDireWolf::Stop() {
  if (!Child) return true;
  const bool ended = Child->Stop(SIGINT, StopTimeoutMs) >= 0;
  Child.reset();
  // The next start begins the raw file anew: this run's audio is kept.
  std::ofstream(Dir + "/tx-" + std::to_string(Starts) + ".raw", std::ios::binary) << ReadFile(Dir + "/tx.raw");
  return ended;
}

bool TDireWolf::Restart() {
  Stop();
  return Launch();
}

std::string TDireWolf::Log() const {
  std::string all;
  for (int i = 1; i <= Starts; ++i) all += ReadFile(Dir + "/direwolf-" + std::to_string(i) + ".log");
  return StripColours(all);
}

std::vector<std::string> TDireWolf::Monitor(const std::string& prefix) const {
  std::vector<std::string> out;
  const std::regex line("^" + prefix + " (.*)$");
  std::smatch m;
  for (const std::string& l : Lines(Log()))
    if (std::regex_match(l, m, line)) out.push_back(m[m.size() - 1]);
  return out;
}

// "[0L] N0CALL>APRS:..." for a frame sent, "[0.3] K1ABC>APRS:..." for one heard (the
// number after the dot names the decoder that heard it).
std::vector<std::string> TDireWolf::Transmitted() const { return Monitor("\\[0L\\]"); }

std::vector<std::string> TDireWolf::Heard() const { return Monitor("\\[0(\\.[0-9]+)?\\]"); }

std::string TDireWolf::TxWav() const {
  const std::string wav = Dir + "/tx.wav";
  std::string raw;
  for (int i = 1; i <= Starts; ++i) raw += ReadFile(Dir + "/tx-" + std::to_string(i) + ".raw");
  WriteWav(raw, wav);
  return wav;
}

void TDireWolf::Play(const std::string& wav) const {
  const std::string samples = Samples(ReadFile(wav));
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(Udp));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  for (size_t at = 0; at < samples.size(); at += PlayChunkBytes) {
    const size_t n = std::min(PlayChunkBytes, samples.size() - at);
    sendto(fd, samples.data() + at, n, 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
    std::this_thread::sleep_for(std::chrono::milliseconds(PlayChunkMs));
  }
  close(fd);
}

std::vector<std::string> DecodeWithAtest(const std::string& wav) {
  std::vector<std::string> out;
  const std::string printed = StripColours(OnDisplay("", "atest -B 1200 " + wav));
  const std::regex frame("^\\[0\\] (.*)$");
  std::smatch m;
  for (const std::string& line : Lines(printed))
    if (std::regex_match(line, m, frame)) out.push_back(m[1]);
  return out;
}
