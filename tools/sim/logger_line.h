// SPDX-License-Identifier: GPL-3.0-or-later
// The data-logger line a weather station sends, written from its ten raw fields. The
// simulator, the tests, the fuzz targets and the benchmarks all make their lines here.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "weather/logger_record.h"

// The raw fields in the order they stand on the line: wind, direction, outdoor
// temperature, rain, pressure, indoor temperature, outdoor humidity, indoor humidity,
// day of the year, minute of the day (TLoggerField).
using TLoggerFields = std::array<uint16_t, LoggerFieldCount>;

// "!!" and each field as four upper-case hex digits, 42 characters, no line end. The
// fields {0x0094, 0x00B9, 0x0189, 0x0BBD, 0x2768, 0x02C6, 0x01D3, 0x017E, 0x0163, 0x0384}
// give
//   !!009400B901890BBD276802C601D3017E01630384
std::string LoggerLine(const TLoggerFields& fields);
