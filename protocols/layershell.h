// The layer shell's client header, which names a request's argument "namespace": a C++ keyword,
// renamed while it is read.
#pragma once

#include <wayland-client.h>

// clang warns of any macro named like a keyword (-Wkeyword-macro); this one is meant.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wkeyword-macro"
#endif
#define namespace namespace_
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#undef namespace
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
