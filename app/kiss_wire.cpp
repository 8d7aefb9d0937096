// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/kiss_wire.h"

#include <string>

#include "app/com_ports.h"
#include "app/port_watch.h"
#include "aprs/tnc_choice.h"
#include "platform/tcp_client.h"
#include "serial/comm_port.h"

namespace {

// A KISS TNC on a COM port: opened at its own speed, lost and found again as any port.
class TSerialWire : public TKissWire {
public:
  TSerialWire(TComPorts& ports, int16 index, uint32 baud) : Ports(ports), Index(index), Baud(baud) {}
  void Open() override { Ports.OpenAt(Index, Baud); }
  int Read(uint8* buf, int size) override {
    TCommPort* port = Ports[Index];
    return port ? port->ReadBytes(reinterpret_cast<char*>(buf), size) : 0;
  }
  bool Up() override { return Ports[Index] && !Ports[Index]->Lost && Ports[Index]->DeviceId >= 0; }
  void Write(const std::vector<uint8>& bytes) override {
    if (Up()) WriteComm(Ports[Index]->DeviceId, bytes.data(), static_cast<int>(bytes.size()));
  }
  bool Watch(TPortWatch& watch) override { return watch.Watch(TLinkKind::Tnc, Index); }
  int16 Port() const override { return Index; }

private:
  TComPorts& Ports;
  int16 Index;
  uint32 Baud;  // bits per second
};

// A KISS TNC listening on a TCP port: a refused or closed connection is a lost TNC,
// tried again every few seconds.
class TTcpWire : public TKissWire {
public:
  TTcpWire(const std::string& host, uint16 port, const std::string& name) : Host(host), TcpPort(port), Name(name) {}
  void Open() override { Client.Connect(Host, TcpPort); }
  int Read(uint8* buf, int size) override { return Client.Read(buf, size); }
  bool Up() override { return Client.State() == TTcpState::Connected; }
  void Write(const std::vector<uint8>& bytes) override { Client.Write(bytes.data(), bytes.size()); }
  bool Watch(TPortWatch& watch) override {
    const TTcpState state = Client.State();
    // Lost, the TNC is back only once connected; until then only a failure is a loss.
    const bool down = watch.Lost(TLinkKind::Tnc) ? state != TTcpState::Connected
                                                 : state == TTcpState::Failed || state == TTcpState::Idle;
    return watch.WatchLink(TLinkKind::Tnc, Name, down, [this] { Open(); });
  }
  int16 Port() const override { return -1; }

private:
  TTcpClient Client;
  std::string Host;
  uint16 TcpPort;
  std::string Name;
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
