// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/kiss_wire.h"

#include <string>

#include "app/com_ports.h"
#include "app/port_watch.h"
#include "aprs/tnc_choice.h"
#include "platform/comm.h"
#include "platform/tcp_client.h"
#include "serial/comm_port.h"

namespace {

// A TNC on the network that has taken nothing for this long has frames waiting that are
// stale on the air (a weather report an hour old is wrong): the connection, and what
// waits in it, is dropped and made anew.
constexpr int16 KissStaleSeconds = 600;
constexpr int16 KissStaleTicks = TicksOf(KissStaleSeconds * 1000u);

TWireState StateOf(bool up, size_t waiting) {
  if (!up) return TWireState::Down;
  return waiting > KissBacklogBytes ? TWireState::Stalled : TWireState::Ready;
}

// A KISS TNC on a COM port: opened at its own speed, lost and found again as any port;
// one missing at the start is watched for in the same way.
class TSerialWire : public TKissWire {
public:
  TSerialWire(TComPorts& ports, int16 index, uint32 baud) : Ports(ports), Index(index), Baud(baud) {}
  void Open() override { OpenPort(false); }
  int Read(uint8* buf, int size) override {
    TCommPort* port = Ports[Index];
    return port ? port->ReadBytes(reinterpret_cast<char*>(buf), size) : 0;
  }
  TWireState State() override {
    TComStat stat;
    // The error bits are the reader's to clear anyway: a cut frame shows in its framing.
    if (Up()) GetCommError(Ports[Index]->DeviceId, &stat);
    return StateOf(Up(), stat.OutQueue);
  }
  bool Write(const std::vector<uint8>& bytes) override {
    // The driver takes all of it or nothing.
    return Up() && WriteComm(Ports[Index]->DeviceId, bytes.data(), static_cast<int>(bytes.size())) ==
                       static_cast<int>(bytes.size());
  }
  bool Watch(TPortWatch& watch) override {
    if (Seen) return watch.Watch(TLinkKind::Tnc, Index);
    // Not there since the start: each attempt opens it afresh, as the start did.
    Seen = watch.WatchLink(TLinkKind::Tnc, Name(), !Up(), [this] { OpenPort(true); }, TLossKind::NotYet);
    return Seen;
  }
  int16 Port() const override { return Index; }
  std::string Name() const override { return PortName(Index); }

private:
  bool Up() const { return Ports[Index] && !Ports[Index]->Lost && Ports[Index]->DeviceId >= 0; }
  // Quiet: a box at every attempt would say again what the watch told once.
  void OpenPort(bool quiet) {
    Ports.OpenAt(Index, Baud, quiet);
    Seen = Seen || Up();
  }
  TComPorts& Ports;
  int16 Index;
  uint32 Baud;  // bits per second
  bool Seen = false;  // the port has opened once
};

// A KISS TNC listening on a TCP port: a refused or closed connection is a lost TNC,
// tried again every few seconds.
class TTcpWire : public TKissWire {
public:
  TTcpWire(const std::string& host, uint16 port, const std::string& name) : Host(host), TcpPort(port), Label(name) {}
  void Open() override {
    Client.Connect(Host, TcpPort);
    StalledTicks = 0;
  }
  int Read(uint8* buf, int size) override { return Client.Read(buf, size); }
  TWireState State() override { return StateOf(Client.State() == TTcpState::Connected, Client.Unsent()); }
  bool Write(const std::vector<uint8>& bytes) override {
    return State() == TWireState::Ready && Client.Write(bytes.data(), bytes.size());
  }
  bool Watch(TPortWatch& watch) override {
    DropStale();
    const TTcpState state = Client.State();
    // Lost, the TNC is back only once connected; until then only a failure is a loss.
    const bool down = watch.Lost(TLinkKind::Tnc) ? state != TTcpState::Connected
                                                 : state == TTcpState::Failed || state == TTcpState::Idle;
    const bool back =
        watch.WatchLink(TLinkKind::Tnc, Label, down, [this] { Open(); }, Seen ? TLossKind::Gone : TLossKind::NotYet);
    Seen = Seen || state == TTcpState::Connected;
    return back;
  }
  int16 Port() const override { return -1; }
  std::string Name() const override { return Label; }

private:
  // e.g.
  //   skelvane: 127.0.0.1:8001: the TNC has taken nothing for 600 seconds; the 412 bytes waiting for it are dropped, and it is connected to anew
  void DropStale() {
    if (State() != TWireState::Stalled) {
      StalledTicks = 0;
      return;
    }
    if (++StalledTicks < KissStaleTicks) return;
    TellOnStderr(Label, "the TNC has taken nothing for " + std::to_string(KissStaleSeconds) + " seconds; the " +
                            std::to_string(Client.Unsent()) +
                            " bytes waiting for it are dropped, and it is connected to anew");
    Open();
  }
  TTcpClient Client;
  std::string Host;
  uint16 TcpPort;
  std::string Label;
  bool Seen = false;       // connected once
  int16 StalledTicks = 0;  // ticks the TNC has been stalled
};

}  // namespace

std::unique_ptr<TKissWire> MakeKissWire(const TTncChoice& choice, TComPorts& ports) {
  switch (choice.Wire) {
    case TKissWireKind::Serial: return std::make_unique<TSerialWire>(ports, choice.ComIndex, choice.Baud);
    case TKissWireKind::Tcp: return std::make_unique<TTcpWire>(choice.Host, choice.TcpPort, choice.PortText);
    case TKissWireKind::None: break;
  }
  return nullptr;
}
