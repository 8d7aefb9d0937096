// SPDX-License-Identifier: GPL-3.0-or-later
// TTextLine fitting on arbitrary texts, window sizes and font widths.
//
// Input: width and height of the window (16 bits each, any sign), frame flags, the
// font's cell height, sixteen character widths (a character's width is the entry of
// its low four bits), then the text (up to its first NUL, as SetText reads it).
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "tests/fuzz/support/fuzz_check.h"
#include "tests/fuzz/support/fuzz_input.h"
#include "ui/text_line.h"

namespace {

// A context that measures with the input's widths and keeps what was drawn; every
// measurement and every drawing reads exactly the characters it was given.
class TMeasuringDC : public TDCState {
public:
  TMeasuringDC(const uint8_t (&widths)[16], int height) : Widths(widths), Height(height) {}
  void LineTo(int x, int y) override { Pos = {x, y}; }
  TColor SetTextColor(TColor c) override { return TDCState::SetTextColor(c); }
  void TextOut(int x, int y, const char* text, int count) override {
    FUZZ_CHECK(count >= 0, "a drawn count is not negative");
    Drawn.push_back({x, y, std::string(text, static_cast<size_t>(count))});
  }
  TSize GetTextExtent(const char* text, int count) override {
    FUZZ_CHECK(count >= 0, "a measured count is not negative");
    return {Width(text, count), Height};
  }
  TTextMetric GetTextMetrics() override {
    TTextMetric tm;
    tm.Height = Height;
    return tm;
  }
  void FillRect(const TRect&, HBRUSH) override {}

  int Width(const char* text, int count) const {
    int w = 0;
    for (int i = 0; i < count; ++i) w += Widths[static_cast<uint8_t>(text[i]) & 15];
    return w;
  }

  struct TText {
    int X, Y;
    std::string Text;
  };
  std::vector<TText> Drawn;

private:
  const uint8_t (&Widths)[16];
  int Height;
};

// The longest prefix of text, counted down from the whole, that fits the limit.
size_t Fits(const TMeasuringDC& dc, const std::string& text, int limit) {
  size_t n = text.size();
  while (n > 0 && dc.Width(text.c_str(), static_cast<int>(n)) > limit) --n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TFuzzInput in(data, size);
  TD3WindowAttr attr;
  attr.W = static_cast<int16>(in.U16());
  attr.H = static_cast<int16>(in.U16());
  attr.Flags = in.Byte() & 0x1F;
  const int height = in.Byte() % 64;
  uint8_t widths[16];
  for (uint8_t& w : widths) w = in.Byte() % 32;
  const std::string raw(in.Rest());
  const std::string given = raw.substr(0, raw.find('\0'));

  TTextLine line(nullptr, "Status", attr);
  line.Create();
  line.SetText(raw.c_str());
  const char* text = line.GetText();
  FUZZ_CHECK(std::memchr(text, 0, TTextLine::TextSize) != nullptr, "the text is terminated");
  const std::string stored(text);
  FUZZ_CHECK(stored == given.substr(0, TTextLine::TextSize - 1), "the text is the one given, cut to 127");

  TMeasuringDC dc(widths, height);
  line.Paint(dc);
  if (stored.empty()) {
    FUZZ_CHECK(dc.Drawn.empty(), "an empty text draws nothing");
    return 0;
  }
  const int limit = attr.W - 8;
  FUZZ_CHECK(!dc.Drawn.empty() && dc.Drawn.size() <= 2, "a text is drawn on one or two lines");
  const auto& first = dc.Drawn[0];
  const size_t n = Fits(dc, stored, limit);
  FUZZ_CHECK(first.X == 4 && first.Y == 2, "the first line is at (4, 2)");
  FUZZ_CHECK(first.Text == stored.substr(0, n), "the first line is the longest prefix that fits");
  const bool room = attr.H > 2 * height + 6;
  const bool second = n < stored.size() && room;
  FUZZ_CHECK(dc.Drawn.size() == (second ? 2u : 1u), "a second line only for the rest, and only when there is room");
  if (second) {
    const std::string rest = stored.substr(n);
    FUZZ_CHECK(dc.Drawn[1].X == 4 && dc.Drawn[1].Y == height + 4, "the second line is below the first");
    FUZZ_CHECK(dc.Drawn[1].Text == rest.substr(0, Fits(dc, rest, limit)), "the second line fits the same way");
  }
  headless::Reset();
  return 0;
}
