// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/aprs_is_link.h"

#include <strings.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <utility>

#include "app/aprs_is_texts.h"
#include "app/port_watch.h"
#include "aprs/aprs_config.h"
#include "aprs/standard_strings.h"
#include "platform/clock.h"
#include "ui/text_line.h"
#include "weather/rain_history.h"
#include "weather/wxdata.h"

namespace {
constexpr std::int64_t MsPerSecond = 1000;
constexpr std::int64_t SecondsPerMinute = 60;

std::int64_t MinutesMs(int minutes) { return minutes * SecondsPerMinute * MsPerSecond; }

// A stable number of the login, for its place in the interval.
std::uint32_t LoginHash(const std::string& login) {
  std::uint32_t h = 2166136261u;  // FNV-1a
  for (const char c : login) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}
}  // namespace

TAprsIsClock RealAprsIsClock() {
  return {[] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::steady_clock::now().time_since_epoch())
                .count();
          },
          [] {
            return std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                .count();
          }};
}

std::int64_t CitizenReportTime(std::int64_t wallSeconds, int intervalMinutes, const std::string& login) {
  const std::int64_t period = intervalMinutes * SecondsPerMinute;
  const std::int64_t span = std::max<std::int64_t>(1, period - 2 * AprsIsBusyMarginSeconds);
  const std::int64_t offset = AprsIsBusyMarginSeconds + static_cast<std::int64_t>(LoginHash(login) % span);
  for (std::int64_t start = wallSeconds - wallSeconds % period;; start += period) {
    std::int64_t t = start + offset;
    const std::int64_t intoMark = t % AprsIsBusyMarkSeconds;
    if (intoMark < AprsIsBusyMarginSeconds) t += AprsIsBusyMarginSeconds - intoMark;
    if (intoMark > AprsIsBusyMarkSeconds - AprsIsBusyMarginSeconds)
      t -= intoMark - (AprsIsBusyMarkSeconds - AprsIsBusyMarginSeconds);
    if (t > wallSeconds) return t;
  }
}

TAprsIsLink::TAprsIsLink(TWindow* owner, const TWxData& wx, const TPortWatch& watch, TTextLine& status,
                         TAprsIsClock clock)
    : Wx(wx), Watch(watch), StatusLine(status), Owner(owner), Clock(std::move(clock)) {}

TAprsIsLink::~TAprsIsLink() = default;

void TAprsIsLink::Start(const std::string& profilePath) {
  Client.Close();
  Choice = ReadAprsIsChoice(profilePath);
  TellExposed(profilePath);
  State_ = TAprsIsState::Off;
  StateText = "off";
  if (!Choice.On) return;
  Station = std::make_unique<TAprsConfig>(Owner);
  Station->ReadStationValues();
  Backoff.Reset();
  ToldConnecting = ToldUnverified = false;
  NextWxMs = NextBeaconMs = Now();
  LastWxMs = -1;
  if (Choice.Citizen) {
    ScheduleCitizen();
    State_ = TAprsIsState::Resting;
    StateText = "waiting for the report's time";
    return;
  }
  Connect();
}

//   skelvane: APRS-IS rotate.aprs2.net:14580: connecting as N0CALL
void TAprsIsLink::Tell(const std::string& what) const {
  TellOnStderr(AprsIsTellPrefix + Choice.ServerText, what);
}

// The mode is left alone: the operator may have meant it; a write of the passcode makes it 0600.
void TAprsIsLink::TellExposed(const std::string& path) {
  if (Choice.PasscodeExposed && !ToldExposed) {
    TellOnStderr(path, AprsIsExposedText + (AprsIsExposedMend + path));
    // The status line holds 128 bytes: the name alone, in the directory the program works in.
    ExposedNotice = std::string(ProfileName) + " " + AprsIsExposedText + AprsIsExposedStatusMend + ProfileName;
  }
  ToldExposed = Choice.PasscodeExposed;
  if (!ToldExposed) ExposedNotice.clear();
}

void TAprsIsLink::Show(const char* text) { StatusLine.SetText(text); }

void TAprsIsLink::Connect() {
  // After a failure told, its line says that the link connects again.
  if (!ToldConnecting && ToldFailure.empty()) {
    Tell(AprsIsConnectingText + Choice.Login);
    Show(AprsIsStatusConnecting);
    ToldConnecting = true;
  }
  Reader.Reset();
  Client.Connect(Choice.Host, Choice.Port);
  State_ = TAprsIsState::Connecting;
  StateText = "connecting";
  DeadlineMs = Now() + AprsIsConnectMs;
}

void TAprsIsLink::Fail(const char* why, bool refused) {
  Client.Close();
  ++Counts_.Failures;
  LoginPending = false;
  if (refused) Backoff.ToLongest();
  const int wait = Backoff.Take();
  //   skelvane: APRS-IS rotate.aprs2.net:14580: lost: nothing heard from the server for 120 seconds; connecting again in 5 seconds
  // The same failure again, at each step of the back-off, is no news until a login came between.
  if (ToldFailure != why) Tell(std::string(AprsIsLostText) + why + AprsIsAgainText + std::to_string(wait) + " seconds");
  ToldFailure = why;
  Show(AprsIsStatusWaiting);
  LastError = why;
  State_ = TAprsIsState::Waiting;
  StateText = "waiting";
  RetryAtMs = Now() + wait * MsPerSecond;
}

void TAprsIsLink::ScheduleCitizen() {
  NextWxWall = CitizenReportTime(Clock.WallSeconds(), Choice.IntervalMinutes, Choice.Login);
}

bool TAprsIsLink::Live() const { return FirstRecord == 0 && !Watch.StationSilent(); }

void TAprsIsLink::Tick() {
  const std::int64_t now = Now();
  switch (State_) {
    case TAprsIsState::Off: return;
    case TAprsIsState::Waiting:
      if (now >= RetryAtMs) Connect();
      return;
    case TAprsIsState::Resting:
      // The citizen slot has come, at least an interval after the last report.
      if (Clock.WallSeconds() >= NextWxWall && Live() &&
          (LastWxMs < 0 || now - LastWxMs >= MinutesMs(Choice.IntervalMinutes)))
        Connect();
      return;
    case TAprsIsState::Connecting: {
      const TTcpState tcp = Client.State();
      if (tcp == TTcpState::Connected) {
        ++Counts_.Connects;
        const std::string login = AprsIsLoginLine(Choice.Login, Choice.Passcode);
        Client.Write(reinterpret_cast<const uint8*>(login.data()), login.size());
        State_ = TAprsIsState::LoggingIn;
        StateText = "logging in";
        DeadlineMs = now + AprsIsLogrespMs;
        LastByteMs = now;
      } else if (tcp == TTcpState::Failed || tcp == TTcpState::Idle || now >= DeadlineMs) {
        Fail(AprsIsNoConnectWhy);
      }
      return;
    }
    case TAprsIsState::Closing:
      if (Client.Unsent() == 0 || now >= DeadlineMs) {
        Client.Close();
        State_ = TAprsIsState::Resting;
        StateText = "last report sent";
        Show(AprsIsStatusResting);
      }
      return;
    case TAprsIsState::LoggingIn:
    case TAprsIsState::LoggedIn: break;
  }
  ReadServer();
  if (State_ == TAprsIsState::Waiting) return;
  const TTcpState tcp = Client.State();
  if (tcp != TTcpState::Connected) {
    if (State_ == TAprsIsState::LoggingIn)
      Fail(AprsIsRefusedWhy, true);
    else
      Fail(AprsIsClosedWhy);
    return;
  }
  if (State_ == TAprsIsState::LoggingIn) {
    if (now >= DeadlineMs) Fail(AprsIsNoLogrespWhy);
    return;
  }
  if (now - LastByteMs >= AprsIsSilentMs) {
    Fail(AprsIsSilentWhy);
    return;
  }
  if (!Choice.Citizen && now - LoggedInAtMs >= AprsIsSteadyMs) {
    Backoff.Reset();
    if (LoginPending) TellLogin(PendingResp);
  }
  SendDue();
}

void TAprsIsLink::ReadServer() {
  char buf[2048];
  int left = AprsIsReadBytesPerTick;
  for (int n; left > 0 && (n = Client.Read(reinterpret_cast<uint8*>(buf), std::min<int>(left, sizeof buf))) > 0;) {
    left -= n;
    LastByteMs = Now();
    Reader.Feed(buf, static_cast<size_t>(n), [this](std::string_view line) { OnLine(line); });
    if (State_ == TAprsIsState::Waiting) return;
  }
}

// Only the logresp means anything; every other line is let pass unread.
void TAprsIsLink::OnLine(std::string_view line) {
  TLogresp resp;
  if (State_ != TAprsIsState::LoggingIn || ParseServerLine(line, resp) != TServerLineKind::Logresp) return;
  if (strcasecmp(resp.Login.c_str(), Choice.Login.c_str()) != 0) return;
  LoggedIn(resp);
}

void TAprsIsLink::LoggedIn(const TLogresp& resp) {
  State_ = TAprsIsState::LoggedIn;
  const bool verified = resp.Answer == TLoginAnswer::Verified;
  StateText = verified ? "verified" : "unverified";
  LastError.clear();
  // The status line says it at every login.
  Show(verified ? AprsIsStatusVerified : Choice.Citizen ? AprsIsStatusCitizen : AprsIsStatusUnverified);
  if (Choice.Citizen) return TellLogin(resp);
  // A licensed login's next connection is told again; a citizen weather id's sessions,
  // one per report, are told once.
  LoggedInAtMs = Now();
  ToldConnecting = false;
  // After a failure told, a login is news once it has lasted: a server that answers the
  // login and closes at once is told once, as lost, not at every round of the back-off.
  if (!ToldFailure.empty()) {
    PendingResp = resp;
    LoginPending = true;
    return;
  }
  TellLogin(resp);
}

void TAprsIsLink::TellLogin(const TLogresp& resp) {
  ToldFailure.clear();
  LoginPending = false;
  const std::string head = AprsIsLoggedInText + Choice.Login;
  if (resp.Answer == TLoginAnswer::Verified) {
    if (!ToldUnverified || !Choice.Citizen) Tell(head + AprsIsVerifiedText + resp.Server);
  } else if (!ToldUnverified) {
    // Once: a citizen weather id's every report logs in anew, and a licensed login that
    // is not verified stays so until the profile changes.
    Tell(head + AprsIsUnverifiedText + resp.Server + (Choice.Citizen ? AprsIsCitizenText : AprsIsUnverifiedWhy));
    ToldUnverified = true;
  }
}

bool TAprsIsLink::Send(const std::string& info) {
  const std::string line = AprsIsReportLine(Choice.Login, info);
  if (line.empty()) return true;  // nothing that can be sent; the schedule moves on
  if (Client.Unsent() + line.size() > AprsIsBacklogBytes) {
    Fail(AprsIsNotReadingWhy);
    return false;
  }
  if (!Client.Write(reinterpret_cast<const uint8*>(line.data()), line.size())) return false;
  ++Counts_.ReportsSent;
  LastReport = line.substr(0, line.size() - 2);
  return true;
}

void TAprsIsLink::SendDue() {
  if (!Live()) return;
  const std::int64_t now = Now();
  // A session that came quickly waits: a citizen weather id's reports are never closer
  // than its interval.
  if (Choice.Citizen && LastWxMs >= 0 && now - LastWxMs < MinutesMs(Choice.IntervalMinutes)) return;
  const TUtcTime utc = GetUtcTime();
  const bool wxDue = Choice.Citizen || now >= NextWxMs;
  if (wxDue) {
    if (!Send(BuildStandardWxReport(Wx, Wx.RainHistory.Figures(), utc, Station->Latitude, Station->Longitude)))
      return;
    NextWxMs = now + MinutesMs(Choice.IntervalMinutes);
    LastWxMs = now;
  }
  if (Station->BeaconInterval > 0 && Station->PersonalBeacon[0] && now >= NextBeaconMs) {
    if (!Send(BuildStatusBeacon(utc, Station->PersonalBeacon))) return;
    NextBeaconMs = now + MinutesMs(Station->BeaconInterval);
  }
  if (!Choice.Citizen) return;
  ScheduleCitizen();
  Backoff.Reset();
  State_ = TAprsIsState::Closing;
  DeadlineMs = now + AprsIsCloseMs;
}

TAprsIsView TAprsIsLink::View() const {
  TAprsIsView s;
  s.On = Choice.On;
  s.Server = Choice.ServerText;
  s.Login = Choice.Login;
  s.State = StateText;
  s.LastError = LastError;
  s.LastReport = LastReport;
  s.Counts = Counts_;
  return s;
}

std::string TAprsIsLink::StatusText() {
  if (!ExposedNotice.empty()) return std::exchange(ExposedNotice, {});
  if (!Choice.On) return {};
  return "APRS-IS: " + StateText + (LastError.empty() ? "" : " (" + LastError + ")") + ", " +
         std::to_string(Counts_.ReportsSent) + " reports sent";
}
