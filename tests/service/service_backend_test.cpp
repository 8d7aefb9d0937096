// SPDX-License-Identifier: GPL-3.0-or-later
// The service backend: its poll loop (descriptors, timers, posted calls, signals), the
// windows it never draws, message boxes as lines on standard error, and dialogs that
// nobody answers.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/application.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "platform/service.h"
#include "platform/service/poll_loop.h"
#include "platform/window.h"
#include "tests/support/files.h"
#include "tests/support/pty.h"

namespace {

using service::Loop;

// Runs rounds until pred holds; a round waits at most 50 ms, and 200 of them are plenty.
template <typename P>
bool RunUntil(P pred) {
  for (int i = 0; i < 200 && !pred(); ++i) Loop().RunOnce(50);
  return pred();
}

struct TPipe {
  int Fd[2] = {-1, -1};
  TPipe() { EXPECT_EQ(pipe2(Fd, O_NONBLOCK | O_CLOEXEC), 0); }
  ~TPipe() {
    for (int fd : Fd)
      if (fd >= 0) close(fd);
  }
  void Put(char c) { ASSERT_EQ(write(Fd[1], &c, 1), 1); }
  int Drain() {
    char buf[64];
    int n = 0;
    for (ssize_t r; (r = read(Fd[0], buf, sizeof buf)) > 0;) n += static_cast<int>(r);
    return n;
  }
};

TEST(ServiceLoop, CallsAWatchWhenItsDescriptorIsReadyAndNotAfterItIsUnwatched) {
  TPipe p;
  int calls = 0;
  Loop().WatchFd(p.Fd[0], EV_READ, [&] { calls += p.Drain(); });
  Loop().RunOnce(0);
  EXPECT_EQ(calls, 0);  // nothing written yet
  p.Put('a');
  p.Put('b');
  EXPECT_TRUE(RunUntil([&] { return calls == 2; }));
  Loop().UnwatchFd(p.Fd[0], EV_READ);
  p.Put('c');
  Loop().RunOnce(0);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(p.Drain(), 1);  // still there: nobody read it
}

TEST(ServiceLoop, AWatchMayUnwatchItselfAndAClosedDescriptorIsDropped) {
  TPipe p;
  int calls = 0;
  Loop().WatchFd(p.Fd[0], EV_READ, [&] {
    ++calls;
    Loop().UnwatchFd(p.Fd[0], EV_READ);
  });
  p.Put('x');
  Loop().RunOnce(0);
  Loop().RunOnce(0);
  EXPECT_EQ(calls, 1);  // level-triggered, but gone after the first call

  // A descriptor closed under its watch would be reported at once in every round.
  int orphan[2];
  ASSERT_EQ(pipe2(orphan, O_CLOEXEC), 0);
  int orphanCalls = 0;
  Loop().WatchFd(orphan[0], EV_READ, [&] { ++orphanCalls; });
  close(orphan[0]);
  close(orphan[1]);
  Loop().RunOnce(0);
  Loop().RunOnce(0);
  EXPECT_EQ(orphanCalls, 0);
}

TEST(ServiceLoop, TimersRepeatUntilRemovedAndTheLoopSleepsUntilTheNextOne) {
  int ticks = 0;
  const unsigned long before = Loop().Wakeups();
  const int id = Loop().AddTimer(20, [&] { ++ticks; });
  ASSERT_TRUE(RunUntil([&] { return ticks >= 3; }));
  // Each round waited for the timer instead of spinning: about one wake-up a tick.
  EXPECT_LE(Loop().Wakeups() - before, 3u * 2u);
  Loop().RemoveTimer(id);
  const int at = ticks;
  for (int i = 0; i < 3; ++i) Loop().RunOnce(30);
  EXPECT_EQ(ticks, at);

  // A timer may remove itself, and another one, from its call.
  int a = 0, b = 0;
  int idB = 0;
  const int idA = Loop().AddTimer(10, [&] {
    ++a;
    Loop().RemoveTimer(idB);
  });
  idB = Loop().AddTimer(10, [&] { ++b; });
  ASSERT_TRUE(RunUntil([&] { return a >= 2; }));
  EXPECT_LE(b, 1);
  Loop().RemoveTimer(idA);
}

TEST(ServiceLoop, ATimerInStepWithTheInputSharesItsRoundsAndKeepsItsPace) {
  using namespace std::chrono;
  using TPace = service::TPollLoop::TPace;
  constexpr auto Period = milliseconds(200);
  constexpr auto Settle = seconds(2);  // it moves a tenth of a period a tick
  constexpr auto Measured = seconds(4);
  constexpr int Ticks = 20;            // in the time measured
  const struct {
    const char* Input;
    milliseconds Every;  // zero: none
    milliseconds Stray;  // now and then, out of step with the rest (a server's keepalive); zero: none
    unsigned long MostRounds;
  } cases[] = {
      // Beside input every two periods, 73 ms out of step at first: one round of its own a
      // period and one shared, where a timer on its own pace needs three rounds every two.
      {"every two periods", milliseconds(400), milliseconds(0), 24},
      // A stray input half a period from the ticks costs its own round and no more: the
      // timer keeps to the regular input.
      {"every two periods, and a stray one every three", milliseconds(400), milliseconds(600),
       Ticks + Measured / milliseconds(600) + 3},
      {"none", milliseconds(0), milliseconds(0), Ticks + 2},
      {"all the time", milliseconds(5), milliseconds(0), 100000},  // neither hurried nor held back
  };
  for (const auto& c : cases) {
    TPipe p;
    Loop().WatchFd(p.Fd[0], EV_READ, [&] { p.Drain(); });
    std::atomic<int> ticks = 0;
    const auto added = service::TClock::now();
    const int id = Loop().AddTimer(200, [&] { ++ticks; }, 0, TPace::InStepWithInput);
    std::atomic<bool> stop = false;
    std::thread writer([&] {
      if (c.Every == milliseconds(0)) return;
      auto stray = added + Settle + milliseconds(73) + Period / 2;
      for (auto at = added + milliseconds(73); !stop; at += c.Every) {
        for (; c.Stray != milliseconds(0) && stray < at; stray += c.Stray) {
          std::this_thread::sleep_until(stray);
          p.Put('s');
        }
        std::this_thread::sleep_until(at);
        p.Put('r');
      }
    });
    while (service::TClock::now() - added < Settle) Loop().RunOnce();
    const int ticksBefore = ticks;
    const unsigned long roundsBefore = Loop().Wakeups();
    while (service::TClock::now() - added < Settle + Measured) Loop().RunOnce();
    stop = true;
    writer.join();
    Loop().RemoveTimer(id);
    Loop().UnwatchFd(p.Fd[0], EV_READ);
    EXPECT_NEAR(ticks - ticksBefore, Ticks, 1) << "input " << c.Input;
    EXPECT_LE(Loop().Wakeups() - roundsBefore, c.MostRounds) << "input " << c.Input;
    static_assert(Measured / Period == Ticks);
  }
}

TEST(ServiceLoop, PostedCallsRunAfterTheHandlerAndTheirOwnPostsInTheNextRound) {
  std::vector<std::string> order;
  Loop().Post([&] {
    order.push_back("first");
    Loop().Post([&] { order.push_back("posted by first"); });
  });
  Loop().Post([&] { order.push_back("second"); });
  EXPECT_TRUE(order.empty());
  Loop().RunOnce(0);
  ASSERT_GE(order.size(), 2u);
  EXPECT_EQ(order[0], "first");
  EXPECT_EQ(order[1], "second");
  Loop().RunOnce(0);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "posted by first"}));
}

TEST(ServiceLoop, SignalsArriveFromTheLoopNotFromAHandler) {
  std::vector<int> got;
  ASSERT_TRUE(Loop().WatchSignals({SIGUSR1, SIGUSR2}, [&](int sig) { got.push_back(sig); }));
  raise(SIGUSR1);  // blocked: waits for the loop instead of ending the test
  EXPECT_TRUE(got.empty());
  raise(SIGUSR2);
  EXPECT_TRUE(RunUntil([&] { return got.size() == 2; }));
  EXPECT_EQ(got, (std::vector<int>{SIGUSR1, SIGUSR2}));
}

// A call that posts itself again at once, as a notification for bytes that keep coming
// does, still leaves each round's turn to the descriptors: a signal waits a round at most.
TEST(ServiceLoop, ACallThatPostsItselfAgainNeverKeepsASignalWaiting) {
  std::vector<int> got;
  ASSERT_TRUE(Loop().WatchSignals({SIGUSR1}, [&](int sig) { got.push_back(sig); }));
  bool again = true;
  int runs = 0;
  std::function<void()> post = [&] {
    ++runs;
    if (again) Loop().Post(post);
  };
  Loop().Post(post);
  raise(SIGUSR1);
  for (int round = 0; round < 2 && got.empty(); ++round) Loop().RunOnce(0);
  EXPECT_EQ(got, std::vector<int>{SIGUSR1});
  EXPECT_GE(runs, 1);
  again = false;
  Loop().RunOnce(0);
  Loop().RunOnce(0);
}

// Standard error into a file for the life of the object.
struct TStderrCapture {
  TScratchDir Dir;
  std::string File = Dir.Path() + "/stderr.txt";
  int Saved = dup(2);
  TStderrCapture() {
    std::fflush(stderr);
    const int fd = open(File.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    dup2(fd, 2);
    close(fd);
  }
  ~TStderrCapture() { Restore(); }
  void Restore() {
    if (Saved < 0) return;
    std::fflush(stderr);
    dup2(Saved, 2);
    close(Saved);
    Saved = -1;
  }
  std::string Text() {
    std::fflush(stderr);
    return ReadFile(File);
  }
};

std::string Line(const std::string& caption, const std::string& text) {
  return std::string(service::ProgramName()) + ": " + caption + ": " + text + "\n";
}

TEST(ServiceBoxes, EachBoxIsOneLineAndTheSameBoxIsNotWrittenAgainWhileItStands) {
  TStderrCapture err;
  const struct {
    const char* Text;
    const char* Caption;
    bool Written;
  } boxes[] = {
      {"Wx station was not found!", "Error", true},
      {"Wx station was not found!", "Error", false},       // standing
      {"Wx station was not found!", "Warning", true},      // another caption is another box
      {"Cannot open the file\nSET26001.SKV", "Error", true},  // one line however many it has
      {"Wx station was not found!", "Error", false},
  };
  std::string expected;
  for (const auto& b : boxes) {
    EXPECT_EQ(MessageBox(nullptr, b.Text, b.Caption, MB_OK | MB_ICONSTOP), IDOK);
    if (b.Written) {
      std::string one = b.Text;
      for (char& c : one)
        if (c == '\n') c = ' ';
      expected += Line(b.Caption, one);
    }
  }
  EXPECT_EQ(err.Text(), expected);

  // A box stops standing once it has not come back for the standing time.
  service::SetBoxStandMs(0);
  MessageBox(nullptr, "Time changed", "Note", MB_OK);
  MessageBox(nullptr, "Time changed", "Note", MB_OK);
  service::SetBoxStandMs(60 * 1000);
  EXPECT_EQ(err.Text(), expected + Line("Note", "Time changed") + Line("Note", "Time changed"));
}

TEST(ServiceBoxes, PostedBoxesAreWrittenFromTheLoopOnceWhileWaiting) {
  TStderrCapture err;
  PostMessageBox(nullptr, "WX station time does not match computer time.", "Time Mismatch", MB_OK);
  PostMessageBox(nullptr, "WX station time does not match computer time.", "Time Mismatch", MB_OK);
  EXPECT_EQ(err.Text(), "");  // not from inside the handler that posted it
  Loop().RunOnce(0);
  EXPECT_EQ(err.Text(), Line("Time Mismatch", "WX station time does not match computer time."));
  // Written and gone from the queue, but still standing: a record a second with the
  // same fault is not a line a second.
  PostMessageBox(nullptr, "WX station time does not match computer time.", "Time Mismatch", MB_OK);
  Loop().RunOnce(0);
  EXPECT_EQ(err.Text(), Line("Time Mismatch", "WX station time does not match computer time."));
}

struct TOkOnlyWhenAllowed : TDialog {
  explicit TOkOnlyWhenAllowed(bool allow) : TDialog(nullptr, "NoSuchTemplate"), Allow(allow) {}
  bool CanClose() override { return Allow; }
  void Done() override { DoneCalls++; }
  bool Allow;
  int DoneCalls = 0;
};

TEST(ServiceDialogs, ADialogIsNeverRunAndClosesAsCancelUnlessTheAnswerClosesIt) {
  const struct {
    bool Answer;    // an answer is installed
    bool Press;     // it presses OK
    bool Allow;     // CanClose agrees
    int Result;
    int DoneCalls;
  } cases[] = {
      {false, false, true, IDCANCEL, 0},
      {true, false, true, IDCANCEL, 0},  // an answer that does nothing
      {true, true, true, IDOK, 1},
      {true, true, false, IDCANCEL, 0},  // refused: closed as Cancel, not left waiting
  };
  for (const auto& c : cases) {
    int asked = 0;
    if (c.Answer)
      service::AnswerDialogs([&](TDialog& d) {
        ++asked;
        if (c.Press) d.PressButton(IDOK);
      });
    else
      service::AnswerDialogs(nullptr);
    TOkOnlyWhenAllowed dialog(c.Allow);
    EXPECT_EQ(dialog.Execute(), c.Result);
    EXPECT_EQ(dialog.DoneCalls, c.DoneCalls);
    EXPECT_EQ(asked, c.Answer ? 1 : 0);
    EXPECT_FALSE(dialog.IsModalRunning());
  }
  service::AnswerDialogs(nullptr);
}

struct TTicking : TWindow {
  TTicking() : TWindow(nullptr, "ticking") {}
  void EvTimer(int id) override { Ticks.push_back(id); }
  std::vector<int> Ticks;
};

TEST(ServiceWindows, WindowTimersTickFromTheLoopUntilKilledOrClosed) {
  TTicking w;
  ASSERT_TRUE(w.Create());
  ASSERT_TRUE(w.SetTimer(7, 10));
  ASSERT_TRUE(RunUntil([&] { return w.Ticks.size() >= 2; }));
  w.KillTimer(7);
  const size_t at = w.Ticks.size();
  for (int i = 0; i < 3; ++i) Loop().RunOnce(20);
  EXPECT_EQ(w.Ticks.size(), at);
  EXPECT_EQ(w.Ticks[0], 7);

  // Drawing outside paint is allowed and draws nowhere.
  TDCPtr dc = w.GetDC();
  ASSERT_NE(dc, nullptr);
  dc->MoveTo(1, 2);
  dc->LineTo(5, 6);
  EXPECT_EQ(dc->GetCurrentPosition().x, 5);
  EXPECT_EQ(dc->GetTextExtent("abcd", 4).cx, 32);

  ASSERT_TRUE(w.SetTimer(8, 10));
  w.CloseWindow();
  for (int i = 0; i < 3; ++i) Loop().RunOnce(20);
  EXPECT_EQ(w.Ticks.size(), at);
}

// A main window whose ticks raise the signals in turn.
struct TSignalled : TWindow {
  TSignalled() : TWindow(nullptr, "signalled") {}
  void SetupWindow() override { SetTimer(1, 10); }
  void EvTimer(int) override {
    if (++Ticks == 1) raise(SIGHUP);
    if (Ticks == 3) raise(SIGTERM);
  }
  ~TSignalled() override { *Destroyed = true; }
  int Ticks = 0;
  bool* Destroyed = nullptr;
};

struct TSignalApp : TApplication {
  TSignalApp() : TApplication("signal test") {}
  void InitMainWindow() override {
    auto* w = new TSignalled;
    w->Destroyed = &Destroyed;
    MainWindow = w;
  }
  bool Destroyed = false;
};

TEST(ServiceApplication, APauseRunsTheLoopForItsTime) {
  int ticks = 0;
  const int id = Loop().AddTimer(10, [&] { ++ticks; });
  EXPECT_TRUE(service::Pause(100));
  Loop().RemoveTimer(id);
  EXPECT_GE(ticks, 1);
}

TEST(ServiceApplication, HangupGoesToTheProgramAndTermClosesTheMainWindowWithStatus0) {
  TSignalApp app;
  int hangups = 0;
  service::OnHangup([&] { ++hangups; });
  EXPECT_FALSE(service::StopRequested());
  EXPECT_EQ(app.Run(), 0);
  EXPECT_TRUE(app.Destroyed);
  EXPECT_EQ(hangups, 1);
  EXPECT_TRUE(service::StopRequested());
  // Once stopped, a pause returns at once instead of running on.
  EXPECT_FALSE(service::Pause(60 * 1000));
}

}  // namespace
