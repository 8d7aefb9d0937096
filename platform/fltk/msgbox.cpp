// SPDX-License-Identifier: GPL-3.0-or-later
// Message boxes: a small modal window with an icon, the text and an OK button, run in a
// nested loop in which timers and serial callbacks keep firing.
#include "platform/msgbox.h"

#include <FL/Fl.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <string>

#include "platform/fltk/backend.h"
#include "platform/window.h"

namespace {

enum class TIcon { NoIcon, Stop, Exclamation };

constexpr int IconSize = 32;
constexpr int Margin = 16;
constexpr int MaxTextWidth = 400;
constexpr int ButtonW = 80;
constexpr int ButtonH = 28;

class TIconBox : public Fl_Widget {
public:
  TIconBox(int x, int y, TIcon icon) : Fl_Widget(x, y, IconSize, IconSize), Icon(icon) {}
  void draw() override {
    const int x0 = x(), y0 = y();
    if (Icon == TIcon::Stop) {
      fl_color(fl_rgb_color(204, 0, 0));
      fl_pie(x0, y0, IconSize, IconSize, 0, 360);
      fl_color(FL_WHITE);
      fl_line_style(FL_SOLID | FL_CAP_ROUND, 4);
      fl_line(x0 + 10, y0 + 10, x0 + 22, y0 + 22);
      fl_line(x0 + 22, y0 + 10, x0 + 10, y0 + 22);
      fl_line_style(0);
    } else {
      fl_color(fl_rgb_color(255, 204, 0));
      fl_polygon(x0 + 16, y0 + 1, x0 + 31, y0 + 30, x0 + 1, y0 + 30);
      fl_color(FL_BLACK);
      fl_loop(x0 + 16, y0 + 1, x0 + 31, y0 + 30, x0 + 1, y0 + 30);
      fl_rectf(x0 + 15, y0 + 10, 3, 12);
      fl_rectf(x0 + 15, y0 + 24, 3, 3);
    }
  }

private:
  TIcon Icon;
};

// The text is shown as it is: no '&' underlining, no '@' symbols.
class TBoxText : public Fl_Widget {
public:
  TBoxText(int x, int y, int w, int h, const char* text) : Fl_Widget(x, y, w, h), Text(text) {}
  void draw() override {
    const fltk::TFont font = fltk::SystemFont();
    fl_font(font.Face, font.Size);
    fl_color(FL_BLACK);
    fl_draw(Text.c_str(), x(), y(), w(), h(), FL_ALIGN_LEFT | FL_ALIGN_TOP | FL_ALIGN_INSIDE | FL_ALIGN_WRAP,
            nullptr, 0);
  }

private:
  std::string Text;
};

void Hide(Fl_Widget* widget, void*) {
  if (Fl_Window* w = widget->as_window() ? widget->as_window() : widget->window()) w->hide();
}

TIcon IconOf(unsigned flags) {
  switch (flags & 0xF0) {
    case MB_ICONSTOP: return TIcon::Stop;
    case MB_ICONEXCLAMATION: return TIcon::Exclamation;
    default: return TIcon::NoIcon;
  }
}

}  // namespace

int MessageBox(TWindow* owner, const char* text, const char* caption, unsigned flags) {
  // A box of a program that is closing is gone with its owner.
  if (fltk::MainWindowClosing()) return IDOK;
  fltk::EnsureDisplay();
  const TIcon icon = IconOf(flags);
  const std::string body = text ? text : "";

  const fltk::TFont font = fltk::SystemFont();
  fl_font(font.Face, font.Size);
  int textW = MaxTextWidth, textH = 0;
  fl_measure(body.c_str(), textW, textH, 0);
  textW = std::max(textW, 1);
  const int textX = Margin + (icon == TIcon::NoIcon ? 0 : IconSize + Margin);
  const int bodyH = std::max(textH, icon == TIcon::NoIcon ? 0 : IconSize);
  const int width = std::max({textX + textW + Margin, ButtonW + 2 * Margin, 200});
  const int buttonY = Margin + bodyH + Margin;
  const int height = buttonY + ButtonH + 12;

  Fl_Group* current = Fl_Group::current();
  Fl_Group::current(nullptr);
  Fl_Window box(width, height);
  box.copy_label(caption ? caption : "");
  if (icon != TIcon::NoIcon) new TIconBox(Margin, Margin, icon);
  new TBoxText(textX, Margin + (bodyH - textH) / 2, textW, textH, body.c_str());
  auto* ok = new Fl_Return_Button((width - ButtonW) / 2, buttonY, ButtonW, ButtonH, "OK");
  ok->labelfont(font.Face);
  ok->labelsize(font.Size);
  ok->callback(Hide);
  box.end();
  box.callback(Hide);  // the close button and Escape answer as OK does
  Fl_Group::current(current);

  // Centred over the owner's window when it is on screen, else on the screen.
  Fl_Window* over = nullptr;
  if (owner && owner->Peer && owner->Peer->Pane) over = owner->Peer->Pane->window();
  if (over && over->shown())
    box.position(std::max(0, over->x() + (over->w() - width) / 2),
                 std::max(0, over->y() + (over->h() - height) / 2));
  else
    box.position(std::max(0, (Fl::w() - width) / 2), std::max(0, (Fl::h() - height) / 2));
  box.set_modal();
  fltk::DismissMenus();
  box.show();
  while (box.shown() && !fltk::MainWindowClosing()) Fl::wait();
  box.hide();
  return IDOK;
}
