// SPDX-License-Identifier: GPL-3.0-or-later
// The archive's reports on the command line, the same for both programs:
//   --report YYYY-MM         the month's climatological summary
//   --report YYYY            the year's
//   --export-csv FROM TO     every slot of the days FROM to TO (YYYY-MM-DD), as CSV
// printed on standard output. The archive is the file ArchiveFile of the profile names
// (skelvane.sdb by default), opened for reading only; nothing else is opened, not the
// station, the TNC, the directory lock, nor the profile for writing.
#pragma once
#include <optional>

// The exit status when argv asks for a report or an export: 0 once printed, 1 with one
// line on standard error for bad arguments or an archive that cannot be read. Empty
// when argv asks for neither: the program runs as usual.
std::optional<int> RunArchiveCommand(int argc, char** argv, const char* program);

// What the programs' help says of them.
constexpr const char ArchiveCommandUsage[] =
    "  --report YYYY-MM      print the month's climatological summary from the archive\n"
    "  --report YYYY         print the year's\n"
    "  --export-csv FROM TO  print every slot of the days FROM to TO (YYYY-MM-DD) as CSV\n";
