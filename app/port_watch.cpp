#include "app/port_watch.h"

#include <cstdio>
#include <string>

#include "app/com_ports.h"
#include "platform/comm.h"
#include "serial/comm_port.h"
#include "ui/text_line.h"

namespace {
struct TLinkWords {
  const char* Role;
  const char* AfterReturn;  // what the link does once its port is back
};
const TLinkWords LinkWords[] = {
    {"weather station", ""},
    {"TNC", "; reading its settings again"},
};
}  // namespace

// e.g.
//   skelvane: COM1 (/dev/serial/by-id/usb-FTDI_FT232R-if00-port0): the weather station is back
void TellOnStderr(int16 index, const std::string& what) {
  const uint16 port = static_cast<uint16>(index + 1);
  std::string line = "skelvane: COM" + std::to_string(port) + " (" + CommDevicePath(port) + "): " + what + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

bool TPortWatch::Watch(TLinkKind link, int16 index) {
  if (index < 0 || Ports[index] == nullptr) return false;
  TCommPort* port = Ports[index];
  TPortLoss& loss = LossOf(link);
  const TLinkWords& words = LinkWords[static_cast<int>(link)];
  if (!loss.Lost) {
    if (!port->Lost) return false;
    loss.Lost = 1;
    loss.Wait = 0;
    TellOnStderr(index, std::string("the ") + words.Role + " is gone; looking for it every " +
                            std::to_string(ReopenSeconds) + " seconds");
    Status.SetText(LossText());
    return false;
  }
  if (++loss.Wait < ReopenTicks) return false;
  loss.Wait = 0;
  if (!port->Reopen()) return false;
  loss.Lost = 0;
  TellOnStderr(index, std::string("the ") + words.Role + " is back" + words.AfterReturn);
  return true;
}

const char* TPortWatch::LossText() const {
  const bool station = Lost(TLinkKind::Station);
  const bool tnc = Lost(TLinkKind::Tnc);
  if (station && tnc) return "WX station and TNC COM ports lost.  Readings are not live.";
  if (station) return "WX station COM port lost.  Readings are not live.";
  if (tnc) return "TNC COM port lost.  Nothing is sent on the air.";
  return nullptr;
}

void TPortWatch::ShowStatus(const char* text) {
  const char* loss = LossText();
  Status.SetText(loss ? loss : text);
}
