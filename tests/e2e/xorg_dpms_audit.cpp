// xorg_dpms_audit: lets Xorg's dummy video driver, which drives no hardware, offer monitor power
// saving, so the tests can watch the server's DPMS timers on a machine without a monitor.
//
// Loaded into Xorg with LD_AUDIT (an rtld-audit library: it sees every symbol binding between the
// server and the modules it loads). When the driver binds xf86CrtcScreenInit, it gets a wrapper
// that calls the real one and then xf86DPMSInit with a power-level hook that does nothing: the
// server then registers the DPMS extension and runs its timers, and `xset q` reports the power
// level it has reached ("Monitor is Off").
#include <dlfcn.h>
#include <link.h>

#include <cstring>

namespace {

using Bool = int;
struct Screen;
struct ScrnInfoRec;
using PowerHook = void (*)(ScrnInfoRec*, int, int);
using ScreenInit = Bool (*)(Screen*);
using DpmsInit = Bool (*)(Screen*, PowerHook, int);

link_map* server = nullptr;
ScreenInit real_crtc_screen_init = nullptr;

void NoPowerChange(ScrnInfoRec*, int, int) {}

Bool CrtcScreenInitWithDpms(Screen* screen) {
  const Bool ok = real_crtc_screen_init(screen);
  // The server's own symbol, looked up in the server's namespace (not this library's).
  auto dpms_init = reinterpret_cast<DpmsInit>(dlsym(server, "xf86DPMSInit"));
  if (ok && dpms_init) dpms_init(screen, NoPowerChange, 0);
  return ok;
}

}  // namespace

extern "C" {

unsigned int la_version(unsigned int version) {
  return version;
}

unsigned int la_objopen(link_map* map, Lmid_t lmid, uintptr_t*) {
  if (!server && lmid == LM_ID_BASE) server = map;  // the first object: the server itself
  return LA_FLG_BINDTO | LA_FLG_BINDFROM;
}

uintptr_t la_symbind64(Elf64_Sym* sym, unsigned int, uintptr_t*, uintptr_t*, unsigned int*,
                       const char* name) {
  if (std::strcmp(name, "xf86CrtcScreenInit") != 0) return sym->st_value;
  real_crtc_screen_init = reinterpret_cast<ScreenInit>(sym->st_value);
  return reinterpret_cast<uintptr_t>(&CrtcScreenInitWithDpms);
}

}  // extern "C"
