// Adapters that drop out and come back: a USB serial adapter unplugged, or reset by a
// power glitch, reappears under the same device name. The lost port is told once on
// standard error and in the status line, reopened every few seconds at its speed, and
// the feed or the TNC dialogue goes on where it stopped.
#include <cstdio>
#include <string>

#include "aprs/aprs_config.h"
#include "app/station_window.h"
#include "app/supervisor_state.h"
#include "platform/comm.h"
#include "serial/comm_port.h"
#include "ui/text_line.h"

namespace {
// One line, in one write, e.g.
//   skelvane: COM1 (/dev/serial/by-id/usb-FTDI_FT232R-if00-port0): the weather station is back
void TellOnStderr(int16 index, const char* what) {
  const uint16 port = static_cast<uint16>(index + 1);
  std::string line = "skelvane: COM" + std::to_string(port) + " (" + CommDevicePath(port) + "): " + what + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}
}  // namespace

bool TStationWindow::WatchPort(int16 index, TPortLoss& loss, const char* role, const char* after) {
  if (index < 0 || Ports[index] == nullptr) return false;
  TCommPort* port = Ports[index];
  if (!loss.Lost) {
    if (!port->Lost) return false;
    loss.Lost = 1;
    loss.Wait = 0;
    TellOnStderr(index, (std::string("the ") + role + " is gone; looking for it every 3 seconds").c_str());
    StatusLine->SetText(LossText());
    return false;
  }
  if (++loss.Wait < ReopenTicks) return false;
  loss.Wait = 0;
  if (!port->Reopen()) return false;
  loss.Lost = 0;
  TellOnStderr(index, (std::string("the ") + role + " is back" + after).c_str());
  return true;
}

void TStationWindow::WatchStation() {
  if (WatchBusy) return;
  TBusyGuard busy(WatchBusy);
  if (!WatchPort(StationPort, StationLoss, "weather station", "")) return;
  StatusLine->SetText(TncLoss.Lost ? LossText() : "Found WX station COM port again.");
  if (ScanState == Running) TickCount = 0;  // the news stands until the next summary line
  Ports[StationPort]->EnableNotification(42, -1);
}

void TStationWindow::WatchTnc() {
  if (!WatchPort(TncPort, TncLoss, "TNC", "; reading its settings again")) return;
  StatusLine->SetText(StationLoss.Lost ? LossText() : "Found TNC again.");
  TickCount = 0;
  // The TNC may have kept its power and its converse mode, or lost its settings with
  // its power: back to command mode, then read it back as when it was found.
  ConverseMode = 0;
  Config->Step = 1;
  Config->ReplyWait = 0;
  Ports[TncPort]->TransmitChar(0x03);
  Ports[TncPort]->WriteString(Config->NextSetupCommand());
}

const char* TStationWindow::LossText() const {
  if (StationLoss.Lost && TncLoss.Lost) return "WX station and TNC COM ports lost.  Readings are not live.";
  if (StationLoss.Lost) return "WX station COM port lost.  Readings are not live.";
  if (TncLoss.Lost) return "TNC COM port lost.  Nothing is sent on the air.";
  return nullptr;
}

void TStationWindow::ShowStatus(const char* text) {
  const char* loss = LossText();
  StatusLine->SetText(loss ? loss : text);
}
