// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/comm_problem_box.h"

#include "platform/msgbox.h"

void TCommProblemBox::CommProblem(TCommProblem problem) {
  const char* text = CommProblemText(problem);
  // Both branches show the same text and title; only whether the caller waits for the operator
  // differs.
  if (IsReadProblem(problem))
    PostMessageBox(Owner, text, "Communications Error", MB_OK);
  else
    MessageBox(Owner, text, "Communications Error", MB_OK);
}
