// STUB: replaced by the icon work.
#include "ico.h"

#include "errors.h"

namespace hoverkin {
TIcon DecodeIco(std::span<const std::uint8_t>) { throw EInvalidGraphic("not implemented"); }
TIcon LoadIconFromFile(const std::string&) { throw EInvalidGraphic("not implemented"); }
}  // namespace hoverkin
