#pragma once
// fork() for tests whose child goes on running library code (a build) instead of exec'ing.

#include <sys/types.h>

namespace zelmora::test {

// Forks once every other thread of this process rests in a blocking call (the dictionary's
// folder watch waits in poll). A thread caught in the middle of its start-up or of an allocation
// holds an allocator lock that the child inherits locked: the sanitizers' allocator then hangs the
// child's first allocation in a new thread. Waits ten seconds at most, then forks anyway.
pid_t ForkWhenOtherThreadsRest();

}  // namespace zelmora::test
