// SPDX-License-Identifier: GPL-3.0-or-later
// Each connection takes the session its settings need: TLS goes through libmosquitto,
// a plain connection through our own.
#include "platform/mqtt_client.h"

#include "platform/posix/mqtt_session.h"

TMqttClient::TMqttClient() : Impl(NewPlainMqttSession()) {}

TMqttClient::~TMqttClient() { Close(); }

void TMqttClient::Connect(const TMqttSettings& settings) {
  Close();
  // The same kind of session goes on, so that its reconnects go round the broker's addresses.
  if (Impl->UsesTls != settings.Tls) {
    auto message = std::move(Impl->Message);
    Impl = settings.Tls ? NewMosquittoMqttSession() : NewPlainMqttSession();
    Impl->Message = std::move(message);
  }
  Impl->Connect(settings);
}

TMqttState TMqttClient::State() const { return Impl->State; }

bool TMqttClient::Reached() const { return Impl->Reached; }

TMqttFailure TMqttClient::Failure() const { return Impl->Failure; }

std::string TMqttClient::FailureText() const { return Impl->FailureText; }

bool TMqttClient::Publish(const std::string& topic, const std::string& payload, bool retain) {
  return Impl->Publish(topic, payload, retain);
}

bool TMqttClient::Subscribe(const std::string& topic) { return Impl->Subscribe(topic); }

void TMqttClient::OnMessage(std::function<void(const std::string&, const std::string&)> fn) {
  Impl->Message = std::move(fn);
}

void TMqttClient::Serve() { Impl->Serve(); }

void TMqttClient::Stop(const std::string& topic, const std::string& payload) { Impl->Stop(topic, payload); }

void TMqttClient::Close() { Impl->Close(); }
