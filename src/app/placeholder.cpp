// STUB: keeps hoverkin_app non-empty until the platform edge lands.
namespace hoverkin {
int AppPlaceholder() { return 0; }
}  // namespace hoverkin
