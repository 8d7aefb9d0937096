// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/port_watch.h"

#include <cstdio>
#include <string>

#include "app/com_ports.h"
#include "app/feed_watch.h"
#include "platform/comm.h"
#include "serial/comm_port.h"
#include "weather/wxdata.h"
#include "ui/text_line.h"
#include "web/station_view.h"

namespace {
// Turns the state of a link, checked once per tick, into loss and return messages. Watch serves
// links with a COM port, WatchLink those whose caller says whether they are down. Both enter the
// lost state through TellLoss, leave it through TellBack, and pace their retries with the Wait
// counter in the link's TPortLoss. LossText picks one text from both losses and the feed, and
// ShowStatus lets it override whatever text it was given.
struct TLinkWords {
  const char* Role;
  const char* AfterReturn;  // what the link does once its port is back
};
// Indexed by TLinkKind cast to int, so the rows must keep the enum's order: Station, then Tnc.
const TLinkWords LinkWords[] = {
    {"weather station", ""},
    {"TNC", "; reading its settings again"},
};
}  // namespace

// e.g.
//   skelvane: COM1 (/dev/serial/by-id/usb-FTDI_FT232R-if00-port0): the weather station is back
void TellOnStderr(const std::string& name, const std::string& what) {
  std::string line = "skelvane: " + name + ": " + what + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

void TellOnStderr(int16 index, const std::string& what) { TellOnStderr(PortName(index), what); }

std::string PortName(int16 index) {
  const uint16 port = static_cast<uint16>(index + 1);
  return "COM" + std::to_string(port) + " (" + CommDevicePath(port) + ")";
}

// e.g.
//   skelvane: COM2 (/dev/ttyUSB1): the TNC is not there yet; looking for it every 3 seconds
void TPortWatch::TellLoss(TLinkKind link, const std::string& name, TLossKind kind) {
  TPortLoss& loss = LossOf(link);
  loss.Lost = 1;
  loss.Wait = 0;
  loss.NotYet = kind == TLossKind::NotYet;
  // A link that has not been there yet has lost nothing, so only a Gone one is counted.
  if (!loss.NotYet) ++Counts.PortLosses;
  TellOnStderr(name, std::string("the ") + LinkWords[static_cast<int>(link)].Role +
                         (loss.NotYet ? " is not there yet" : " is gone") + "; looking for it every " +
                         std::to_string(ReopenSeconds) + " seconds");
  // Comes after Lost and NotYet are set, because LossText reads them to choose its words.
  Status.SetText(LossText());
}

// Leaves the status line alone: it keeps the loss text until something sets it again.
void TPortWatch::TellBack(TLinkKind link, const std::string& name) {
  TPortLoss& loss = LossOf(link);
  loss.Lost = 0;
  const TLinkWords& words = LinkWords[static_cast<int>(link)];
  TellOnStderr(name, std::string("the ") + words.Role + (loss.NotYet ? " is there" : " is back") +
                         (loss.NotYet ? "" : words.AfterReturn));
  // Cleared only now, since the message above depends on it.
  loss.NotYet = false;
}

bool TPortWatch::WatchLink(TLinkKind link, const std::string& name, bool down, const std::function<void()>& retry,
                           TLossKind kind) {
  TPortLoss& loss = LossOf(link);
  if (!loss.Lost) {
    if (down) TellLoss(link, name, kind);
    return false;
  }
  // Tested before the wait is counted, so a link that recovers is told on that very tick, not at
  // the next retry.
  if (!down) {
    TellBack(link, name);
    return true;
  }
  if (++loss.Wait < ReopenTicks) return false;
  loss.Wait = 0;
  // The result of an attempt is not known here; it shows as down being false on a later tick.
  retry();
  return false;
}

bool TPortWatch::Watch(TLinkKind link, int16 index) {
  if (index < 0 || Ports[index] == nullptr) return false;
  TCommPort* port = Ports[index];
  TPortLoss& loss = LossOf(link);
  if (!loss.Lost) {
    if (port->Lost) TellLoss(link, PortName(index));
    return false;
  }
  // TellLoss set Wait to 0, so the first attempt comes ReopenTicks ticks after the loss was
  // noticed, and each failed one starts a full wait again.
  if (++loss.Wait < ReopenTicks) return false;
  loss.Wait = 0;
  // Reopen answers at once, so unlike in WatchLink the return is told on the tick of the attempt.
  if (!port->Reopen()) return false;
  TellBack(link, PortName(index));
  return true;
}

bool TPortWatch::StationSilent() const { return Lost(TLinkKind::Station) || Feed.Stale(); }

// The order of the tests decides: a lost station port is named before a stale feed, and a stale
// feed together with a lost TNC gets its own text before either is told alone.
const char* TPortWatch::LossText() const {
  const bool station = Lost(TLinkKind::Station);
  const bool tnc = Lost(TLinkKind::Tnc);
  if (station && tnc) return "WX station and TNC COM ports lost.  Readings are not live.";
  if (station) return "WX station COM port lost.  Readings are not live.";
  if (Feed.Stale() && tnc) return "No WX station records.  TNC COM port lost.";
  if (Feed.Stale()) return "No records from WX station.  Readings are not live.";
  if (tnc && LossOf(TLinkKind::Tnc).NotYet) return "TNC not there yet.  Nothing is sent on the air.";
  if (tnc) return "TNC COM port lost.  Nothing is sent on the air.";
  return nullptr;
}

void TPortWatch::ShowStatus(const char* text) {
  const char* loss = LossText();
  Status.SetText(loss ? loss : text);
}

void TPortWatch::ShowNextLine(TWxData& wx) {
  // Returning below leaves SummaryStep at 0, so ExtraShown is what lets the next call go on to the
  // summary line instead of showing the extra line again.
  if (wx.SummaryStep == 0 && !ExtraShown && ExtraLine) {
    const std::string extra = ExtraLine();
    if (!extra.empty()) {
      ExtraShown = true;
      ShowStatus(extra.c_str());
      return;
    }
  }
  ExtraShown = false;
  ShowStatus(wx.NextSummaryLine());
}
