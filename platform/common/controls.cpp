// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/controls.h"

#include "platform/dialog.h"

// Forwards each control call to the owning dialog under the control's id; the dialog holds the
// text and the check state. The controls keep a bare pointer to it, so it must outlive them, and
// TEdit already calls it while being constructed.
TEdit::TEdit(TDialog* parent, int id, int textLen) : Id(id), TextLen(textLen), Parent(parent) {
  // A textLen of 20 limits typing to 19. Lengths of 1 or less still ask for 1, because the dialog
  // takes 0 as no limit.
  Parent->LimitItemText(Id, TextLen > 1 ? TextLen - 1 : 1);
}

void TEdit::SetText(const char* text) { Parent->SetItemText(Id, text); }

std::string TEdit::GetText() const {
  std::string text = Parent->GetItemText(Id);
  // Cut again here because SetText does not apply the limit; a TextLen of 1 or less always reads
  // as empty.
  const size_t bound = TextLen > 1 ? static_cast<size_t>(TextLen - 1) : 0;
  if (text.size() > bound) text.resize(bound);
  return text;
}

TButton::TButton(TDialog* parent, int id) : Id(id), Parent(parent) {}

void TButton::SetCaption(const char* caption) { Parent->SetItemText(Id, caption); }

std::string TButton::GetCaption() const { return Parent->GetItemText(Id); }

TCheckBox::TCheckBox(TDialog* parent, int id) : Id(id), Parent(parent) {}

void TCheckBox::SetCheck(bool checked) { Parent->CheckItem(Id, checked); }

bool TCheckBox::IsChecked() const { return Parent->IsItemChecked(Id); }
