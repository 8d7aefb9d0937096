// SPDX-License-Identifier: GPL-3.0-or-later
// The two ways the MQTT client speaks to a broker, behind one face: over a plain TCP
// connection with the protocol of our own (platform/mqtt_packet.h), which costs a station
// no library; and with TLS through libmosquitto, which brings OpenSSL with it.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/mqtt_client.h"

struct TMqttClient::TImpl {
  virtual ~TImpl() = default;

  virtual void Connect(const TMqttSettings& settings) = 0;
  virtual bool Publish(const std::string& topic, const std::string& payload, bool retain) = 0;
  virtual bool Subscribe(const std::string& topic) = 0;
  virtual void Serve() = 0;
  virtual void Stop(const std::string& topic, const std::string& payload) = 0;
  virtual void Close() = 0;

  // The first reason is the one told.
  void Fail(TMqttFailure why, std::string text) {
    if (State == TMqttState::Failed) return;
    State = TMqttState::Failed;
    Failure = why;
    FailureText = std::move(text);
  }

  bool UsesTls = false;  // which of the two this is
  TMqttState State = TMqttState::Idle;
  bool Reached = false;
  TMqttFailure Failure = TMqttFailure::None;
  std::string FailureText;
  std::function<void(const std::string&, const std::string&)> Message;
};

std::shared_ptr<TMqttClient::TImpl> NewPlainMqttSession();
std::shared_ptr<TMqttClient::TImpl> NewMosquittoMqttSession();
