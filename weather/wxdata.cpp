#include "weather/wxdata.h"

int16 FirstRecord = 1;

TWxData::TWxData(TWindow* parent) : Parent(parent) { CreateReadouts(); }

TWxData::~TWxData() { DestroyReadouts(); }

int16 TWxData::AdjustMinute(int16 t, int16 newInterval, int16 oldInterval) {
  int32 r = static_cast<int32>(t) - oldInterval + newInterval;
  if (r < 0)
    r += 1440;
  else if (r > 1440)
    r -= 1440;
  return static_cast<int16>(r);
}
