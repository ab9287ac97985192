// The layer shell's client header, which names a request's argument "namespace": a C++ keyword,
// renamed while it is read.
#pragma once

#include <wayland-client.h>

#define namespace namespace_
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#undef namespace
