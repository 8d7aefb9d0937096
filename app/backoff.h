// SPDX-License-Identifier: GPL-3.0-or-later
// The waits between a link's reconnects: from the first, doubling at each failure, to
// the longest; a refused login takes the longest at once, and a connection that has
// lasted begins them again from the first.
#pragma once

class TBackoff {
public:
  TBackoff(int firstSeconds, int longestSeconds) : First(firstSeconds), Longest(longestSeconds), Next(firstSeconds) {}

  // The wait the next failure takes, in seconds.
  int Seconds() const { return Next; }
  // A failure: its wait; the next one is twice as long, up to the longest.
  int Take() {
    const int wait = Next;
    Next = Next * 2 < Longest ? Next * 2 : Longest;
    return wait;
  }
  void ToLongest() { Next = Longest; }
  void Reset() { Next = First; }

private:
  int First, Longest, Next;
};
