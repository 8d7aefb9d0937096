// SPDX-License-Identifier: GPL-3.0-or-later
// The station's reports to the APRS internet service, beside the radio or instead of
// it: owned by the station window and moved on by its supervisor tick, so both programs
// have it. A licensed login keeps one connection open; a citizen weather id connects
// for each report, logs in, sends and closes, at a time of its own in the interval.
// Nothing here waits: the connection is served by the backend's loop, at most
// AprsIsReadBytesPerTick are read per tick and at most AprsIsBacklogBytes wait to go;
// a report the server cannot take is dropped, never queued behind the feed.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/backoff.h"
#include "aprs/aprs_is_choice.h"
#include "aprs/aprs_is_codec.h"
#include "platform/tcp_client.h"
#include "web/station_view.h"

class TAprsConfig;
class TPortWatch;
class TTextLine;
class TWindow;
class TWxData;

// Servers send a keepalive about every 20 s: two minutes without a byte is a dead link.
constexpr std::int64_t AprsIsSilentMs = 120 * 1000;
// A connection (name lookup included) or a login that takes longer has failed.
constexpr std::int64_t AprsIsConnectMs = 30 * 1000;
constexpr std::int64_t AprsIsLogrespMs = 30 * 1000;
// The reconnects back off from the first wait, doubling, to the longest; a refused
// login waits the longest at once.
constexpr int AprsIsFirstBackoffSeconds = 5;
constexpr int AprsIsLongestBackoffSeconds = 300;
// Only a login that has lasted this long ends the back-off: a server that answers the
// login and closes at once is not asked again every few seconds.
constexpr std::int64_t AprsIsSteadyMs = 60 * 1000;
// A citizen weather id's session ends once the server has had every byte, or after this.
constexpr std::int64_t AprsIsCloseMs = 10 * 1000;
// Bytes read from the server per supervisor tick, and bytes left waiting for it before
// a report is dropped.
constexpr int AprsIsReadBytesPerTick = 8192;
constexpr size_t AprsIsBacklogBytes = 4 * AprsIsLineMaxBytes;
// The whole network reports at :00 of every fifth minute; a citizen weather id keeps
// this far from it, in seconds.
constexpr int AprsIsBusyMarkSeconds = 300;
constexpr int AprsIsBusyMarginSeconds = 30;

enum class TAprsIsState {
  Off,         // no AprsIsServer
  Waiting,     // backing off before the next attempt
  Connecting,  // the name looked up and the addresses tried
  LoggingIn,   // the login line sent, waiting for the logresp
  LoggedIn,    // reports go out as they fall due
  Closing,     // a citizen weather id's report sent, the connection ending
  Resting,     // a citizen weather id between reports
};

// The times the link goes by; the tests give their own.
struct TAprsIsClock {
  std::function<std::int64_t()> SteadyMs;     // for waits and timeouts
  std::function<std::int64_t()> WallSeconds;  // seconds since 1970 UTC, for the citizen slot
};
TAprsIsClock RealAprsIsClock();

// The second of the interval a citizen weather id reports at, the next one after
// wallSeconds: the same for one login at every interval, different between logins,
// and never within AprsIsBusyMarginSeconds of :00 of a fifth minute.
std::int64_t CitizenReportTime(std::int64_t wallSeconds, int intervalMinutes, const std::string& login);

class TAprsIsLink {
public:
  TAprsIsLink(TWindow* owner, const TWxData& wx, const TPortWatch& watch, TTextLine& status,
              TAprsIsClock clock = RealAprsIsClock());
  ~TAprsIsLink();

  // Reads the keys and the station values (position, beacon) from the profile at path
  // and begins; a link already up closes first.
  void Start(const std::string& profilePath);
  // On every supervisor tick.
  void Tick();

  TAprsIsState State() const { return State_; }
  const TAprsIsCounts& Counts() const { return Counts_; }
  TAprsIsView View() const;
  // The link's line in the status line's rotation, e.g. "APRS-IS: verified, 3 reports sent"; empty while off.
  // A profile that shows its passcode to others stands there once in its place.
  std::string StatusText();
  // Seconds the next attempt waits after a failure, as the back-off stands.
  int BackoffSeconds() const { return Backoff.Seconds(); }

private:
  std::int64_t Now() const { return Clock.SteadyMs(); }
  void Connect();
  void ReadServer();
  void OnLine(std::string_view line);
  void SendDue();
  bool Send(const std::string& info);
  void Fail(const char* why, bool refused = false);
  void LoggedIn(const TLogresp& resp);
  // Tells the login on standard error, as far as it is news.
  void TellLogin(const TLogresp& resp);
  void ScheduleCitizen();
  // The readings are live: a record taken, the station neither lost nor silent.
  bool Live() const;
  void Tell(const std::string& what) const;
  // Tells once that the profile at path shows its passcode to others, until it no longer does.
  void TellExposed(const std::string& path);
  void Show(const char* text);

  const TWxData& Wx;
  const TPortWatch& Watch;
  TTextLine& StatusLine;
  TWindow* Owner;
  TAprsIsClock Clock;
  TAprsIsChoice Choice;
  std::unique_ptr<TAprsConfig> Station;  // position and beacon, from the profile
  TTcpClient Client;
  TAprsIsLineReader Reader;
  TAprsIsState State_ = TAprsIsState::Off;
  TAprsIsCounts Counts_;
  std::int64_t DeadlineMs = 0;   // of the connect, the login or the close
  std::int64_t LastByteMs = 0;   // the last byte from the server
  std::int64_t RetryAtMs = 0;
  TBackoff Backoff{AprsIsFirstBackoffSeconds, AprsIsLongestBackoffSeconds};
  std::int64_t LoggedInAtMs = 0;
  bool ToldConnecting = false;   // since the last success
  bool ToldUnverified = false;
  bool ToldExposed = false;      // that the profile shows its passcode to others
  std::string ExposedNotice;     // the status line's turn of it, until shown
  std::string ToldFailure;       // the failure last told, until a login succeeds
  bool LoginPending = false;     // a login after a failure told, told once it lasts
  TLogresp PendingResp;
  std::int64_t NextWxMs = 0;     // licensed: steady time the next report is due
  std::int64_t NextBeaconMs = 0;
  std::int64_t NextWxWall = 0;   // citizen: wall second the next report is due
  std::int64_t LastWxMs = -1;    // steady time of the last report sent
  std::string StateText = "off";
  std::string LastError;
  std::string LastReport;
};
