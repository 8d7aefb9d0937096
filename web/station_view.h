// SPDX-License-Identifier: GPL-3.0-or-later
// What the web page sees of the station at the moment of a request: the weather state,
// the two text lines, the counters and the last frames sent and heard. The program
// fills it from its window's live state; the tests fill it by hand.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"
#include "weather/climate_report.h"

class TArchiveReader;
class TSummaryCache;
class TWxData;

// The station's minute when a frame was sent or heard (-1: before the first record).
struct TFrameSeen {
  int16 Minute = -1;
  std::string Text;
};

// Events of the run, counted where they happen.
struct TStationCounts {
  std::uint64_t RecordsTaken = 0;
  std::uint64_t RecordsRefused = 0;  // station lines not taken (garbled, a bad day)
  std::uint64_t LinesDropped = 0;    // overlong lines and lines cut by a driver overflow
  std::uint64_t SavesDone = 0;       // day files written
  std::uint64_t SavesFailed = 0;
  std::uint64_t FramesSent = 0;      // reports and beacons given to the TNC
  std::uint64_t FramesHeard = 0;
  std::uint64_t PortLosses = 0;      // the station's or the TNC's link lost
};

// Whether the station's records arrive: none yet since the station was found, arriving,
// or stopped while its line stays open (none for the last two minutes).
enum class TFeedState { Waiting, Fresh, Stale };

// The link to the APRS internet service; never its passcode.
struct TAprsIsCounts {
  std::uint64_t ReportsSent = 0;  // weather reports and beacons handed to the server
  std::uint64_t Connects = 0;     // connections made
  std::uint64_t Failures = 0;     // attempts and connections that failed
};

struct TAprsIsView {
  bool On = false;         // AprsIsServer set
  std::string Server;      // as the profile gives it
  std::string Login;
  std::string State;       // "connecting", "verified", "unverified", "waiting", ...
  std::string LastError;   // why the link last failed, empty since a login
  std::string LastReport;  // the last line sent, without CR LF
  TAprsIsCounts Counts;
};

// The link to an MQTT broker; never its password.
struct TMqttCounts {
  std::uint64_t Published = 0;  // messages handed to the broker
  std::uint64_t Connects = 0;   // connections the broker accepted
  std::uint64_t Failures = 0;   // attempts and connections that failed
};

struct TMqttView {
  bool On = false;        // MqttBroker set
  std::string Broker;     // as the profile gives it
  std::string Topic;      // the base topic
  std::string State;      // "connecting", "connected", "waiting", ...
  std::string LastError;  // why the link last failed, empty since a connect
  TMqttCounts Counts;
};

struct TStationView {
  const TWxData* Wx = nullptr;  // not owned; never null when routed
  std::string Status;           // the status line
  std::string Summary;          // the last daily summary line, empty before the first
  TStationCounts Counts;
  std::vector<TFrameSeen> Sent;   // oldest first
  std::vector<TFrameSeen> Heard;  // oldest first
  TFeedState Feed = TFeedState::Waiting;
  std::int64_t LastRecordTime = 0;  // the computer's time of the last record, s since 1970; 0: none
  TAprsIsView AprsIs;
  const TArchiveReader* Archive = nullptr;  // not owned; null while the archive is off
  TSummaryCache* Summaries = nullptr;       // not owned; the archive's months kept, null: read each time
  TReportStation Station;                   // the name and position the reports carry
  TMqttView Mqtt;
};
