// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/e2e/aprs_is_run.h"

#include <cstdio>

#include "tests/support/files.h"

std::string AprsIsSimPath() { return std::string(SKELVANE_BUILD_DIR) + "/tools/skelvane-aprs-is-sim"; }

TAprsIsSim::TAprsIsSim(const std::string& dir, const std::vector<std::string>& args)
    : RecordPath(dir + "/aprs-is.record"), OutPath(dir + "/aprs-is.out") {
  std::remove(RecordPath.c_str());
  std::remove(OutPath.c_str());
  std::vector<std::string> argv{AprsIsSimPath(), "--record", RecordPath};
  argv.insert(argv.end(), args.begin(), args.end());
  Child = std::make_unique<TChild>(argv, std::map<std::string, std::string>{}, dir, OutPath, dir + "/aprs-is.err");
  WaitFor(5000, [&] {
    const std::string out = ReadFile(OutPath);
    if (out.find('\n') == std::string::npos) return false;
    P = std::stoi(out);
    return true;
  });
}

std::vector<TAprsIsRecord> TAprsIsSim::Records() const { return ParseAprsIsRecord(ReadFile(RecordPath)); }

std::vector<TAprsIsRecord> TAprsIsSim::Records(TAprsIsEvent event) const {
  std::vector<TAprsIsRecord> out;
  for (const TAprsIsRecord& r : Records())
    if (r.Event == event) out.push_back(r);
  return out;
}

std::string TAprsIsSim::Text() const { return ReadFile(RecordPath); }

bool TAprsIsSim::WaitRecords(int timeoutMs,
                             const std::function<bool(const std::vector<TAprsIsRecord>&)>& done) const {
  return WaitFor(timeoutMs, [&] { return done(Records()); });
}
