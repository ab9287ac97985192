/*
 * Scans the embedded table from the front for an exact name match, so the first of two equal names
 * wins; the span is the entry's own pointer and size.
 */
#include "resources.h"

#include <cstddef>

namespace hoverkin {
namespace detail {
struct EmbeddedResource {
  const char* name;
  const std::uint8_t* data;
  std::size_t size;
};
extern const EmbeddedResource kEmbeddedResources[];
extern const std::size_t kEmbeddedResourceCount;
}  // namespace detail

std::span<const std::uint8_t> FindResource(std::string_view name) {
  for (std::size_t i = 0; i < detail::kEmbeddedResourceCount; ++i) {
    const auto& r = detail::kEmbeddedResources[i];
    if (name == r.name) return {r.data, r.size};
  }
  return {};
}

}  // namespace hoverkin
