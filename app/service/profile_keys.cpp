// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/service/profile_keys.h"

#include <algorithm>

#include "app/archive_link.h"
#include "app/web_link.h"
#include "aprs/aprs_config.h"
#include "aprs/aprs_is_choice.h"
#include "aprs/mqtt_choice.h"
#include "aprs/tnc_choice.h"
#include "platform/profile.h"

namespace {
// Room for the longest value of any key (a host name, the archive's path, an MQTT topic or CA file).
constexpr int ValueBytes = std::max({KissPortSize, AprsIsServerSize, ArchiveFileSize, MqttValueSize});
}  // namespace

// An entry's index here is also its value's index in TProfileKeys::Values, and CompareKeys lists
// changes in this order. Keep the number of entries equal to ProfileKeyCount: one too many does
// not compile, while one too few leaves a last entry with a null Name.
const std::array<TProfileKey, ProfileKeyCount> ProfileKeys = {{
    {"Callsign", TKeyUse::Station},
    {"UnprotoPath", TKeyUse::Station},
    {"Latitude", TKeyUse::Station},
    {"Longitude", TKeyUse::Station},
    {"PersonalBeacon", TKeyUse::Air},
    {"PositInterval", TKeyUse::Air},
    {"BeaconInterval", TKeyUse::Air},
    {"ReportLayout", TKeyUse::Air},
    {TncModeKey, TKeyUse::TncKind},
    {KissPortKey, TKeyUse::TncKind},
    {KissBaudKey, TKeyUse::TncKind},
    {HttpAddressKey, TKeyUse::WebPage},
    {AprsIsServerKey, TKeyUse::AprsIs},
    {AprsIsLoginKey, TKeyUse::AprsIs},
    {AprsIsPasscodeKey, TKeyUse::AprsIs, true},
    {AprsIsIntervalKey, TKeyUse::AprsIs},
    {ArchiveFileKey, TKeyUse::Archive, false, DefaultArchiveFile},
    {MqttBrokerKey, TKeyUse::Mqtt},
    {MqttUserKey, TKeyUse::Mqtt},
    {MqttPasswordKey, TKeyUse::Mqtt, true},
    {MqttTopicKey, TKeyUse::Mqtt},
    {MqttTlsKey, TKeyUse::Mqtt},
    {MqttDiscoveryKey, TKeyUse::Mqtt},
    {MqttDiscoveryPrefixKey, TKeyUse::Mqtt},
}};

TProfileKeys TProfileKeys::Read(const std::string& path) {
  TProfileKeys keys;
  for (int i = 0; i < ProfileKeyCount; ++i) {
    char buf[ValueBytes];
    // An absent key reads as its Default, so writing that same default into the profile later is
    // no change to CompareKeys.
    GetPrivateProfileString(ProfileSection, ProfileKeys[i].Name, ProfileKeys[i].Default, buf, sizeof buf, path.c_str());
    keys.Values[i] = buf;
  }
  return keys;
}

TKeyChanges CompareKeys(const TProfileKeys& before, const TProfileKeys& after) {
  TKeyChanges changes;
  for (int i = 0; i < ProfileKeyCount; ++i) {
    // Values are compared as text, so "10" rewritten as "010" counts as a change.
    if (before.Values[i] == after.Values[i]) continue;
    // Uses collects one bit per kind of change: a new Callsign (1) and a new BeaconInterval (2)
    // give 3, and several changed keys of one kind still set one bit.
    changes.Uses |= static_cast<unsigned>(ProfileKeys[i].Use);
    if (!changes.Text.empty()) changes.Text += ", ";
    changes.Text += std::string(ProfileKeys[i].Name) + "=" + (ProfileKeys[i].Secret ? "(changed)" : after.Values[i]);
  }
  return changes;
}
