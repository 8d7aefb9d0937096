// SPDX-License-Identifier: GPL-3.0-or-later
// A small reader for the simulators' "--name value" command lines.
#pragma once
#include <string>
#include <vector>

class TArgReader {
public:
  explicit TArgReader(const std::vector<std::string>& args) : Args(args) {}

  bool Done() const { return Pos >= Args.size(); }
  const std::string& Next() { return Args[Pos++]; }
  // The value after the option just read; false (with a message) when it is missing.
  bool Value(const std::string& option, std::string& out, std::string& error);
  bool Int(const std::string& option, long lo, long hi, long& out, std::string& error);
  bool Real(const std::string& option, double lo, double hi, double& out, std::string& error);

private:
  const std::vector<std::string>& Args;
  size_t Pos = 0;
};

// A whole decimal number within [lo, hi].
bool ParseLong(const std::string& text, long lo, long hi, long& out);
