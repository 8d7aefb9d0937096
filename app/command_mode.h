// SPDX-License-Identifier: GPL-3.0-or-later
// What a TNC in command mode is sent and answers with.
#pragma once

// Ctrl-C: from converse mode back to command mode; harmless in command mode.
constexpr char CommandModeKey = 0x03;
// The prompt a command-mode TNC shows, anywhere in a line.
constexpr const char CommandPrompt[] = "cmd:";
// A command that draws the prompt from a TNC in command mode.
constexpr const char EchoProbe[] = "ECHO\r";
// The TNC's own beacon off: the program sends its own.
constexpr const char BeaconOff[] = "BEACON E 0\r";
constexpr const char ConverseCommand[] = "CONV\r";
// The TNC took text for a command: it is in command mode.
constexpr const char WhatReply[] = "?What?";
