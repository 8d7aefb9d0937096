// SPDX-License-Identifier: GPL-3.0-or-later
// A JSON document read by a real parser: Python's json module, which refuses anything
// that is not JSON. JsonQuery gives expr (over the document `d`) back as ASCII JSON,
// or the parser's complaint.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace json_query {
// A scratch file with the text; its path, empty when it could not be written.
inline std::string Scratch(const std::string& text) {
  char path[] = "/tmp/skelvane-json-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return {};
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  if (written) return path;
  unlink(path);
  return {};
}
}  // namespace json_query

inline std::string JsonQuery(const std::string& doc, const std::string& expr) {
  const std::string docPath = json_query::Scratch(doc);
  const std::string program = json_query::Scratch(
      "import json, sys\nd = json.load(open(sys.argv[1], encoding='utf-8'))\nprint(json.dumps(" + expr + "))\n");
  std::string out = "no scratch file";
  if (!docPath.empty() && !program.empty()) {
    out.clear();
    const std::string cmd = std::string(SKELVANE_PYTHON) + " " + program + " " + docPath + " 2>&1";
    if (std::FILE* p = popen(cmd.c_str(), "r")) {
      char buf[4096];
      for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
      pclose(p);
    }
  }
  unlink(docPath.c_str());
  unlink(program.c_str());
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}
