// SPDX-License-Identifier: GPL-3.0-or-later
// The real Dire Wolf as the KISS TNC of a test, without a sound card: receive audio
// comes as raw samples on a UDP port, transmit audio goes through ALSA's file PCM into
// a raw file (16-bit mono 44100 Hz). Each instance has its own directory and ports.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

class TDireWolf {
public:
  // Writes direwolf.conf and asound.conf into dir and starts Dire Wolf; Ready() once it
  // offers its pseudo-terminal and its TCP port.
  TDireWolf(const std::string& dir, int kissPort, int udpPort);
  ~TDireWolf();
  bool Ready() const { return !PtyPath.empty(); }
  // Dire Wolf's virtual KISS TNC, read from its log (it links /tmp/kisstnc to the newest
  // instance, which may be another test's).
  const std::string& Pty() const { return PtyPath; }
  int KissPort() const { return Kiss; }
  // Its log so far: stdout and stderr of every start.
  std::string Log() const;
  // The monitor lines of what it transmitted ("[0L] ") and of what it heard ("[0] ").
  std::vector<std::string> Transmitted() const;
  std::vector<std::string> Heard() const;
  // SIGINT, as the operator stops it; true when it ended.
  bool Stop();
  // Starts it again with the same configuration.
  bool Restart();
  // The transmit audio of every run that has been stopped, as a WAV file; its path.
  std::string TxWav() const;
  // Plays a WAV file into its receive port, paced about twice as fast as real time.
  void Play(const std::string& wav) const;

private:
  bool Launch();
  // The rest of every log line that starts with the regular expression and a blank.
  std::vector<std::string> Monitor(const std::string& prefix) const;
  std::string Dir;
  int Kiss, Udp;
  int Starts = 0;
  std::string PtyPath;
  std::unique_ptr<TChild> Child;
};

// A TCP or UDP port that was free a moment ago.
int FreePort(bool udp);
// Decodes a WAV file with atest; the monitor lines it printed.
std::vector<std::string> DecodeWithAtest(const std::string& wav);
