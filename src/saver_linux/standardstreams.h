// The standard streams a program is started with are not ours to trust: a locker may start it with
// all three closed (xautolock does). The first connection opened would then get descriptor 1 or 2,
// and whatever is printed (our messages, a library's warning) would go into the display server's
// socket and break the protocol.
#pragma once

namespace hoverkin {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is not open. Call first thing in main.
void OpenClosedStandardStreams();

}  // namespace hoverkin
