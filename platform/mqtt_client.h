// SPDX-License-Identifier: GPL-3.0-or-later
// A connection to an MQTT broker, made and used without ever waiting: the name is looked
// up first without blocking, the connect and the broker's answer go on in the
// background, and with the backend's loop installed the socket is served from the loop
// as its readiness comes. Serve() on the supervisor tick keeps the keepalive going.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/types.h"

enum class TMqttState { Idle, Connecting, Connected, Failed };

// Why the last connection failed or ended.
enum class TMqttFailure {
  None,
  NoLibrary,  // the client library is not installed
  NoAddress,  // the name does not resolve, or no address answers
  Refused,    // the broker refused the login (user or password)
  Tls,        // the TLS handshake or the broker's certificate failed
  Lost,       // the connection closed, or the broker stopped answering
};

struct TMqttSettings {
  std::string Host;  // a name or an address
  uint16 Port = 1883;
  std::string User, Password;  // empty: no login
  bool Tls = false;
  std::string CaFile;  // with Tls: empty for the system's trust store
  std::string ClientId;
  std::string WillTopic, WillPayload;  // published retained by the broker when the link dies
  int KeepaliveSeconds = 60;
};

class TMqttClient {
public:
  TMqttClient();
  ~TMqttClient();
  TMqttClient(const TMqttClient&) = delete;
  TMqttClient& operator=(const TMqttClient&) = delete;

  // Starts a connection, dropping any earlier one.
  void Connect(const TMqttSettings& settings);
  TMqttState State() const;
  // Whether this connection reached the broker: its TCP connection was made.
  bool Reached() const;
  TMqttFailure Failure() const;
  // The library's own words for the failure, e.g. "Connection Refused: not authorised.".
  std::string FailureText() const;
  // Queues a message, at most once delivery; false unless connected.
  bool Publish(const std::string& topic, const std::string& payload, bool retain);
  bool Subscribe(const std::string& topic);
  // Called from the loop for each message on a subscribed topic.
  void OnMessage(std::function<void(const std::string& topic, const std::string& payload)> fn);
  // Keepalive and timeouts; on every supervisor tick.
  void Serve();
  // Publishes payload retained on topic, asks the broker to close and drops the
  // connection without waiting for it: a clean stop.
  void Stop(const std::string& topic, const std::string& payload);
  void Close();

  struct TImpl;

private:
  std::shared_ptr<TImpl> Impl;
};
