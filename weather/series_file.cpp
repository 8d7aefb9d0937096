// SPDX-License-Identifier: GPL-3.0-or-later
// A series in a day file: 288 slot lines in slot order, then the day cell's line.
#include <type_traits>

#include "weather/cell_line.h"
#include "weather/day_series.h"

namespace {
constexpr int32 ValuesPerLoadedSlot = 300;

// A cell line as written by FormatCellLine; anything unreadable leaves the cell empty.
template <class Cell>
void ReadCell(TTextIn& is, Cell& cell) {
  constexpr bool wind = std::is_same_v<Cell, TWindCell>;
  cell.Clear();
  TDayFileLine line;
  if (ReadDayFileLine(is, line) != TLineRead::Line) return;
  int16 v[4] = {};
  if (!ParseCellLine(line, wind ? 4 : 3, v) || v[0] == EmptyMax) return;
  cell.Max.Value = v[0];
  cell.Min.Value = v[1];
  cell.Avg.Value = v[2];
  cell.Count = 1;
  cell.Sum = v[2];
  if constexpr (wind) cell.DirAtMax.Value = v[3];
}

// The file holds no counts: each slot with data weighs as 300 values of its average,
// so the day average becomes the mean of the slot averages. Max, Min (and DirAtMax)
// stay as read; a day without slot data keeps its day cell as read. A file whose day
// cell line is blank or missing (cut short) gets them from the slots, so that the day
// cell never holds an average under the marker of a cell without data.
template <class Cell>
void RecomputeDayCell(const Cell (&slots)[SlotsPerDay], Cell& day) {
  constexpr bool wind = std::is_same_v<Cell, TWindCell>;
  const bool extremesRead = day.HasData();
  int32 n = 0;
  int32 sum = 0;
  for (const Cell& c : slots) {
    if (c.Avg.Value == EmptyAvg) continue;
    ++n;
    sum = WrapAdd(sum, static_cast<int32>(c.Avg.Value) * ValuesPerLoadedSlot);
    if (extremesRead || !c.HasData()) continue;
    if (c.Max.Value > day.Max.Value) {
      day.Max.Value = c.Max.Value;
      if constexpr (wind) day.DirAtMax.Value = c.DirAtMax.Value;
    }
    if (c.Min.Value < day.Min.Value) day.Min.Value = c.Min.Value;
  }
  if (n == 0) return;
  day.Count = n * ValuesPerLoadedSlot;
  day.Sum = sum;
  day.Average();
}

template <class Cell>
void ReadSeries(TTextIn& is, Cell (&slots)[SlotsPerDay], Cell& day) {
  for (Cell& c : slots) ReadCell(is, c);
  ReadCell(is, day);
  RecomputeDayCell(slots, day);
}

void WriteCell(TTextOut& os, const TStatCell& cell, const TReading* dir) {
  char text[32];
  int n = FormatCellLine(cell, dir, text);
  os.Write(text, static_cast<size_t>(n));
  os.Write("\r\n", 2);
}
}  // namespace

TTextIn& TStatSeries::Read(TTextIn& is) {
  ReadSeries(is, Slots, DayCell);
  return is;
}

TTextIn& TWindSeries::Read(TTextIn& is) {
  ReadSeries(is, Slots, DayCell);
  return is;
}

TTextOut& TStatSeries::Write(TTextOut& os) const {
  for (const TStatCell& c : Slots) WriteCell(os, c, nullptr);
  WriteCell(os, DayCell, nullptr);
  return os;
}

TTextOut& TWindSeries::Write(TTextOut& os) const {
  for (const TWindCell& c : Slots) WriteCell(os, c, &c.DirAtMax);
  WriteCell(os, DayCell, &DayCell.DirAtMax);
  return os;
}
