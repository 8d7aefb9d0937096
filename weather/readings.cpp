#include "weather/readings.h"

#include <cstring>
#include <iomanip>
#include <ostream>

namespace {
// One decimal per power of ten in `scale`: 10 prints -15 as -1.5, 100 prints 5 as 0.05.
// Works on the magnitude in 32 bits so that -32768 prints too.
std::ostream& PrintFixed(std::ostream& os, int16 value, int32 scale, int digits) {
  int32 v = value;
  if (v < 0) {
    os << '-';
    v = -v;
  }
  char oldFill = os.fill('0');
  os << v / scale << '.' << std::setw(digits) << v % scale;
  os.fill(oldFill);
  return os;
}

void CopyUnit(char (&dst)[8], const char* src) {
  std::strncpy(dst, src ? src : "", sizeof dst - 1);
  dst[sizeof dst - 1] = '\0';
}

constexpr int16 MonthLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
}  // namespace

std::ostream& TReading::Print(std::ostream& os) const {
  os.fill(' ');
  return os << Value;
}

std::ostream& TDirectionReading::Print(std::ostream& os) const { return os << Value << "deg"; }

TSpeedReading::TSpeedReading(const char* unit) { SetUnit(unit); }
void TSpeedReading::SetUnit(const char* unit) { CopyUnit(Unit, unit); }
std::ostream& TSpeedReading::Print(std::ostream& os) const {
  return PrintFixed(os, Value, 10, 1) << Unit;
}

TPressureReading::TPressureReading(const char* unit) { SetUnit(unit); }
void TPressureReading::SetUnit(const char* unit) { CopyUnit(Unit, unit); }
std::ostream& TPressureReading::Print(std::ostream& os) const {
  return PrintFixed(os, Value, 10, 1) << Unit;
}

std::ostream& THumidityReading::Print(std::ostream& os) const {
  return PrintFixed(os, Value, 10, 1) << '%';
}

std::ostream& TTempReading::Print(std::ostream& os) const {
  return PrintFixed(os, Value, 10, 1) << Unit;
}

std::ostream& TRainReading::Print(std::ostream& os) const {
  return PrintFixed(os, Value, 100, 2) << "in";
}

void TDateReading::Split(int16& month, int16& day) const {
  int32 d = static_cast<int32>(Value) + 1;
  int16 m = 0;
  while (m < 12) {
    int32 len = MonthLength[m] + (m == 1 && Leap ? 1 : 0);
    if (d <= len) break;
    d -= len;
    ++m;
  }
  month = m;
  day = static_cast<int16>(d);
}

int16 TDateReading::MonthDay() const {
  int16 month, day;
  Split(month, day);
  return static_cast<int16>((month + 1) * 100 + day);
}

std::ostream& TDateReading::Print(std::ostream& os) const {
  int16 month, day;
  Split(month, day);
  os.fill('0');
  return os << std::setw(2) << month + 1 << '/' << std::setw(2) << day;
}

std::ostream& TTimeReading::Print(std::ostream& os) const {
  os.fill('0');
  return os << std::setw(2) << Value / 60 << ':' << std::setw(2) << Value % 60;
}

std::ostream& TYearReading::Print(std::ostream& os) const { return os << Value; }
