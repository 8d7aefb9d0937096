// SPDX-License-Identifier: GPL-3.0-or-later
#include "weather/day_file_import.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {
constexpr const char* DoneValue = "1";

// A coarse filter: the length test only asks for at least one character between prefix and suffix.
// "SETUP.SKV" passes here and is turned down later by DayOfFileName, so Next reports it as Skipped
// instead of passing over it silently.
bool LooksLikeADayFile(const std::string& name) {
  return name.size() > 7 && name.compare(0, 3, "SET") == 0 && name.compare(name.size() - 4, 4, ".SKV") == 0;
}

// The whole file through stdio (no stream locale stays resident); false with errno's text.
bool ReadWhole(const std::string& path, std::string& text, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = std::strerror(errno);
    return false;
  }
  char buf[8192];
  std::size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  const bool ok = !std::ferror(f);
  // The error text is taken before fclose, which may itself change errno.
  if (!ok) error = std::strerror(errno);
  std::fclose(f);
  return ok;
}
}  // namespace

// Any value but DoneValue counts as not yet imported. Next writes that value only after the last
// file, so an import broken off halfway starts again from the first file.
bool TDayFileImport::Needed(const TArchiveStore& store) { return store.Meta(DoneKey) != DoneValue; }

TDayFileImport::TDayFileImport(const std::string& dir, TArchiveUnits units, int16 thisYear)
    : Units(std::move(units)), ThisYear(thisYear) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (LooksLikeADayFile(it->path().filename().string())) Files.push_back(it->path().string());
  // A directory is listed in no particular order. Sorting makes the order repeatable, though by
  // name and not by date: "SET00001.SKV" comes before "SET99001.SKV".
  std::sort(Files.begin(), Files.end());
}

TImportStep TDayFileImport::Next(TArchiveStore& store) {
  TImportStep step;
  if (Index >= Files.size()) {
    if (!Finished) {
      std::string error;
      // If the note can't be written, Finished stays false and Index stays at the end, so another
      // call tries only the note again. After success, further calls return the default step,
      // whose Kind is Finished.
      step.Fault = store.SetMeta(DoneKey, DoneValue, error);
      if (step.Fault != TArchiveFault::None) {
        step.Kind = TImportStepKind::Failed;
        step.Reason = error;
        return step;
      }
      Finished = true;
    }
    return step;
  }
  const std::filesystem::path path = Files[Index];
  step.File = path.filename().string();
  const auto day = DayOfFileName(step.File, ThisYear);
  std::string text;
  std::error_code ec;
  if (!day) {
    step.Kind = TImportStepKind::Skipped;
    step.Reason = "not the name of a day file";
  } else if (!std::filesystem::is_regular_file(path, ec)) {
    step.Kind = TImportStepKind::Skipped;
    step.Reason = "not a regular file";
  } else if (!ReadWhole(path.string(), text, step.Reason)) {
    step.Kind = TImportStepKind::Skipped;
  } else if (auto slots = ParseDayFileSlots(std::move(text), *day, Units); !slots) {
    // A file of no bytes doesn't land here: it gives an empty list, which goes on to PutMany like
    // any other.
    step.Kind = TImportStepKind::Skipped;
    step.Reason = "holds no section of a day file";
  } else if ((step.Fault = store.PutMany(*slots, step.Reason)) != TArchiveFault::None) {
    step.Kind = TImportStepKind::Failed;
    return step;  // the same file again at the next try
  } else {
    step.Kind = TImportStepKind::Imported;
    step.Slots = slots->size();
  }
  // Reached for imported and skipped files alike, so one bad file can't hold up the rest; Seen()
  // then counts the files that are settled.
  ++Index;
  return step;
}
