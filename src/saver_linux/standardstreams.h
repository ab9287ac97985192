// The standard streams a program is started with are not ours to trust: a locker may start it with
// all three closed (xautolock does). The first connection opened would then get descriptor 1 or 2,
// and whatever is printed (our messages, a library's warning) would go into the display server's
// socket and break the protocol.
#pragma once

namespace hoverkin {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is not open. Call first thing in main.
void OpenClosedStandardStreams();

// A write into a pipe or socket whose reader is gone (the display server ended, a daemon closed
// the pipe it gave as standard error) fails with EPIPE where it is made, and is handled there,
// instead of ending the program by SIGPIPE. Call first thing in main; a program started from here
// gets SIGPIPE's default back (RestoreBrokenPipeSignal, between fork and exec).
void IgnoreBrokenPipes();
void RestoreBrokenPipeSignal();

}  // namespace hoverkin
