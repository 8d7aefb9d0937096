// SPDX-License-Identifier: GPL-3.0-or-later
// The station's archive: every finished five-minute slot written to the archive file the
// profile names, beside the day files. A missing file is made at the first finished slot,
// so a run that takes no record leaves nothing behind. The file is open only while it is
// at work (a slot's write, a step of the import, a read), so that between them neither
// the database nor its library stays resident and the file is whole without its
// journal. A file that is refused at the start leaves the program running without it; a
// write that fails is told once, its slots are kept and written with the next one, and
// the return is told once.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/archive_import.h"
#include "weather/archive_store.h"
#include "weather/slot_accumulator.h"

class TWxData;

// The key in the profile's section, e.g. ArchiveFile=/var/lib/skelvane/skelvane.sdb;
// absent means the default beside the day files, empty switches the archive off.
constexpr const char ArchiveFileKey[] = "ArchiveFile";
constexpr const char DefaultArchiveFile[] = "skelvane.sdb";
// Room for the key's value: a path.
constexpr int ArchiveFileSize = 1024;

// The archive file the profile at path names; empty when it is off.
std::string ReadArchiveFile(const std::string& profilePath);

class TArchiveLink {
public:
  // status: shows a line in the window's status line.
  explicit TArchiveLink(std::function<void(const char*)> status) : Status(std::move(status)) {}

  // Checks the archive the profile names (quietly; a refusal is told in one line). The
  // service calls it again to take up a new ArchiveFile.
  void Start(const std::string& profilePath);
  // The run's first record was taken: the rain history is taken back from the archive.
  void FirstRecord(TWxData& wx);
  // Every record taken: a slot that ends with it is written.
  void Taken(const TWxData& wx);
  // The supervisor tick: an archive that has not taken in the day files yet imports a
  // few of them (in the units of wx's readings).
  void Tick(const TWxData& wx);
  // The archive, opened at each read; null while there is none (off, refused, or not
  // made yet).
  const TArchiveReader* Reader() const { return Usable && !Waiting ? &Files : nullptr; }
  // The archive's months' summaries for the page, kept across the opens; each write of
  // this link drops those of its slots. Null with Reader.
  TSummaryCache* Summaries() { return Reader() ? &Months : nullptr; }

private:
  // The archive at Path for one piece of work; null, with the fault and the reason, when
  // it cannot be opened.
  std::unique_ptr<TArchiveStore> Open(TArchiveFault& fault, std::string& error);
  // Opens the archive for the first time in this run, telling a refusal; it then stays off.
  std::unique_ptr<TArchiveStore> OpenFirst();
  // Tells a write's fault once, and its end once.
  void Written(TArchiveFault fault, const std::string& error);
  // The import ended: a fault that stopped it is told once.
  void ImportStopped(TArchiveFault fault, const std::string& reason);
  void Tell(const std::string& what, const std::string& status);

  std::function<void(const char*)> Status;
  std::string Path;
  TArchiveFileReader Files;
  TSummaryCache Months;  // the page's months, dropped by this link's writes
  bool Usable = false;   // on, and not refused at the start
  bool Waiting = false;  // the file is to be made at the first finished slot
  TSlotAccumulator Slot;
  std::vector<TArchiveSlot> Unwritten;  // finished slots a failed write kept, oldest first
  TArchiveFault Failing = TArchiveFault::None;  // the fault told last
  bool ImportDue = false;  // the archive has yet to import the day files
  std::unique_ptr<TArchiveImportRun> Import;
};
