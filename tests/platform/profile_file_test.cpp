// SPDX-License-Identifier: GPL-3.0-or-later
// The profile's own file: one the user cannot write is kept, a link is written through
// to its target, and what is not a regular file (or is far too large to be a profile)
// is never read.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/profile.h"
#include "tests/support/child.h"
#include "tests/support/files.h"
#include "tests/support/pty.h"

namespace {

namespace fs = std::filesystem;

const char Before[] = "[Skelvane]\nCallsign = OLD\n";

void Store(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The value of Callsign, "-" when there is none.
std::string Callsign(const char* file = "SKELVANE.INI") {
  char buf[32];
  GetPrivateProfileString("Skelvane", "Callsign", "-", buf, sizeof buf, file);
  return buf;
}

// A profile the user made read-only stays as it is, and the write says why it failed:
// to the caller and in one line on stderr. No write bit for its owner counts even for
// root, whom the system would let write anyway.
TEST(ProfileFile, AReadOnlyProfileIsNotReplaced) {
  const struct {
    const char* Name;
    bool ThroughLink;
  } cases[] = {{"the file itself", false}, {"a link's target", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TScratchDir dir;
    const std::string file = c.ThroughLink ? "shared.ini" : "SKELVANE.INI";
    Store(file, Before);
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    if (c.ThroughLink) fs::create_symlink("shared.ini", "SKELVANE.INI");
    int error = 0;
    testing::internal::CaptureStderr();
    EXPECT_EQ(WritePrivateProfileString("Skelvane", "Callsign", "NEW", "SKELVANE.INI", &error), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "skelvane: could not save SKELVANE.INI: Permission denied\n");
    EXPECT_EQ(error, EACCES);
    EXPECT_EQ(ReadFile(file), Before);
    EXPECT_EQ(fs::status(file).permissions(), fs::perms(0444));
    EXPECT_EQ(fs::is_symlink("SKELVANE.INI"), c.ThroughLink);
    EXPECT_EQ(dir.Names().size(), c.ThroughLink ? 2u : 1u) << "no temporary file is left";
  }
}

// Another user's profile in a directory anyone may write: the rename would succeed, but
// the file is not this user's to replace.
TEST(ProfileFile, AnotherUsersProfileIsNotReplaced) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give the test a file another user owns";
  TScratchDir dir;
  Store("SKELVANE.INI", Before);
  ASSERT_EQ(::chmod("SKELVANE.INI", 0644), 0);
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);
  const int status = RunInChild(
      [] {
        int error = 0;
        if (WritePrivateProfileString("Skelvane", "Callsign", "NEW", "SKELVANE.INI", &error) != 0) return 1;
        return error == EACCES ? 0 : 2;
      },
      {.AsOtherUser = true});
  ::chmod(dir.Path().c_str(), 0700);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadFile("SKELVANE.INI"), Before);
}

// A profile that is a link (to a file shared by several stations, say) stays a link;
// the new text replaces its target whole, beside the target.
TEST(ProfileFile, AWriteGoesThroughALinkToItsTarget) {
  const struct {
    const char* Name;
    std::vector<std::pair<std::string, std::string>> Links;  // link, what it points at
    std::string Target;                                      // the file at the end
    bool TargetThere;
  } cases[] = {
      {"relative", {{"SKELVANE.INI", "shared/site.ini"}}, "shared/site.ini", true},
      {"absolute", {{"SKELVANE.INI", "@/shared/site.ini"}}, "shared/site.ini", true},
      {"two links", {{"SKELVANE.INI", "shared/link.ini"}, {"shared/link.ini", "site.ini"}}, "shared/site.ini", true},
      {"target not yet made", {{"SKELVANE.INI", "shared/site.ini"}}, "shared/site.ini", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TScratchDir dir;
    fs::create_directory("shared");
    if (c.TargetThere) Store(c.Target, Before);
    for (const auto& [link, to] : c.Links)
      fs::create_symlink(to[0] == '@' ? dir.Path() + to.substr(1) : to, link);
    int error = -1;
    EXPECT_EQ(WritePrivateProfileString("Skelvane", "Callsign", "NEW", "SKELVANE.INI", &error), 1);
    EXPECT_EQ(error, 0);
    for (const auto& [link, to] : c.Links) EXPECT_TRUE(fs::is_symlink(link)) << link;
    EXPECT_EQ(ReadFile(c.Target), "[Skelvane]\nCallsign = NEW\n");
    EXPECT_EQ(Callsign(), "NEW");
    // Nothing else was made in either directory.
    std::vector<std::string> shared;
    for (const auto& e : fs::directory_iterator("shared")) shared.push_back(e.path().filename());
    EXPECT_EQ(shared.size(), c.Links.size());
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"SKELVANE.INI", "shared"}));
  }
}

// A FIFO would block the program for ever and a link to /dev/zero would fill its memory;
// neither is read: each counts as no profile, told once on stderr, and a write does not
// replace it. Each read runs in a child bounded in time and memory.
TEST(ProfileFile, WhatIsNotARegularFileIsNotRead) {
  const struct {
    const char* Name;
    void (*Make)();
    const char* Told;  // after the name
  } cases[] = {
      {"a FIFO", [] { ::mkfifo("SKELVANE.INI", 0644); }, " is not a regular file; it is not read\n"},
      {"a link to a FIFO",
       [] {
         ::mkfifo("pipe", 0644);
         fs::create_symlink("pipe", "SKELVANE.INI");
       },
       " is not a regular file; it is not read\n"},
      {"a link to /dev/zero", [] { fs::create_symlink("/dev/zero", "SKELVANE.INI"); },
       " is not a regular file; it is not read\n"},
      {"a directory", [] { fs::create_directory("SKELVANE.INI"); }, " is not a regular file; it is not read\n"},
      {"over 1 MB",
       [] {
         Store("SKELVANE.INI", Before);
         fs::resize_file("SKELVANE.INI", (1u << 20) + 1);
       },
       " is larger than 1 MB; it is not read\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TScratchDir dir;
    c.Make();
    testing::internal::CaptureStderr();
    const int status = RunInChild(
        [] {
          for (int i = 0; i < 3; ++i)
            if (Callsign() != "-") return 1;
          return 0;
        },
        {.Seconds = 10, .MoreMemoryBytes = 256u << 20});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("skelvane: SKELVANE.INI") + c.Told);
    EXPECT_EQ(status, 0);
    if (std::string(c.Name) == "a link to /dev/zero") continue;  // never a write near a device
    const auto kind = fs::symlink_status("SKELVANE.INI").type();
    const int written = RunInChild([] { return WritePrivateProfileString("Skelvane", "Callsign", "NEW", "SKELVANE.INI"); },
                                   {.Seconds = 10, .MoreMemoryBytes = 256u << 20});
    EXPECT_EQ(written, 0);
    EXPECT_EQ(fs::symlink_status("SKELVANE.INI").type(), kind) << "kept as it was";
  }
}

// Up to 1 MB a profile is read, and a file that is read again after it was refused is
// told again when it is refused again.
TEST(ProfileFile, AProfileUpTo1MBIsRead) {
  TScratchDir dir;
  Store("SKELVANE.INI", Before);
  fs::resize_file("SKELVANE.INI", 1u << 20);
  testing::internal::CaptureStderr();
  EXPECT_EQ(Callsign(), "OLD");
  fs::resize_file("SKELVANE.INI", (1u << 20) + 1);
  EXPECT_EQ(Callsign(), "-");
  EXPECT_EQ(Callsign(), "-");
  fs::resize_file("SKELVANE.INI", 1u << 20);
  EXPECT_EQ(Callsign(), "OLD");
  fs::resize_file("SKELVANE.INI", (1u << 20) + 1);
  EXPECT_EQ(Callsign(), "-");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "skelvane: SKELVANE.INI is larger than 1 MB; it is not read\n"
            "skelvane: SKELVANE.INI is larger than 1 MB; it is not read\n");
}

}  // namespace
