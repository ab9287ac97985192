// Windows icon files.
//
// Layout: a 6-byte header (reserved 0, type 1, image count), one 16-byte directory entry per image
// (size in bytes and offset of its data at +8 and +12), then the images. Each image is either a
// complete PNG file or a headerless BMP: a BITMAPINFOHEADER whose height counts the colour rows and
// the mask rows together, a palette for 1, 4 and 8 bits, the colour (XOR) rows, then the 1-bit AND
// mask rows, all stored bottom-up and padded to 32 bits.
//
// The width, height and colour fields of a directory entry are often wrong in real files, so
// they are ignored: each image's own header decides. An entry whose data lies outside the file or
// whose header is unusable is skipped.
//
// Which image becomes the icon of the size asked for (S: 32, or 32 times the display's scale):
//   1. an image of exactly S x S: the one with the most bits per pixel;
//   2. otherwise the smallest image (by area) at least S wide and S high, most bits per pixel
//      among equals: shrinking drops detail evenly, growing a small image makes it blocky;
//   3. otherwise the largest image.
// Among equals the first in the file wins. Only the chosen image is decoded (so a file of many
// images costs one decode), and if it fails the file is invalid. An image of another size is
// brought to S x S by nearest-neighbour sampling, which keeps the hard AND-mask edges hard.
//
// Transparency: images without alpha keep their XOR colours and AND mask exactly, so mask-1 pixels
// with a colour still invert or tint the target as they do on Windows. 32-bit images whose alpha
// bytes are not all zero, and every PNG, are alpha icons: their AND mask is ignored and they are
// blended over the target.
#include "ico.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <iterator>
#include <optional>
#include <system_error>
#include <vector>

#include "bmpinfo.h"
#include "bytes.h"
#include "errors.h"
#include "fileio.h"

namespace hoverkin {

namespace {

// Larger than any real icon image (256x256 is the format's own limit), small enough that the
// largest accepted image costs 4 MB.
constexpr int kMaxSide = 1024;
// Icon files are kilobytes; a few hundred kilobytes with 256x256 images. Anything beyond this is
// refused unread.
constexpr std::size_t kMaxFileSize = 16u << 20;

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

[[noreturn]] void Invalid() {
  throw EInvalidGraphic("Icon image is not valid");
}

using Bytes = ByteSpan;

Pixel Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return static_cast<Pixel>(r) << 16 | static_cast<Pixel>(g) << 8 | b;
}

// Where the parts of a BMP image lie within its data; every part is checked to fit.
struct BmpLayout {
  int width = 0, height = 0, bits = 0;
  std::size_t palette_at = 0;
  std::uint32_t colours = 0;  // palette entries
  std::size_t xor_at = 0, xor_stride = 0;
  std::size_t and_at = 0, and_stride = 0;
  bool has_and = false;
};

std::optional<BmpLayout> ParseBmp(Bytes data) {
  const auto info = ReadBmpInfo(data);
  if (!info) return std::nullopt;
  const std::uint32_t header_size = info->header_size;
  const std::int32_t width = info->width;
  const std::int32_t both_heights = info->height;
  const std::uint16_t bits = info->bits;
  const std::uint32_t used = info->colours_used;
  // Bottom-up only: a negative height is not an icon.
  if (width < 1 || width > kMaxSide || both_heights < 2 || both_heights / 2 > kMaxSide) {
    return std::nullopt;
  }
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return std::nullopt;
  if (info->compression != 0) return std::nullopt;  // BI_RGB only
  BmpLayout l;
  l.width = width;
  l.height = both_heights / 2;
  l.bits = bits;
  if (bits <= 8) {
    const std::uint32_t full = 1u << bits;
    if (used > full) return std::nullopt;
    l.colours = used == 0 ? full : used;
  } else {
    // A palette may still be present for true-colour images; it is skipped.
    if (used > 256) return std::nullopt;
    l.colours = used;
  }
  // All sizes below are bounded by kMaxSide and 256 palette entries, far from overflow.
  const auto w = static_cast<std::size_t>(l.width), h = static_cast<std::size_t>(l.height);
  l.palette_at = header_size;
  l.xor_at = l.palette_at + 4u * l.colours;
  l.xor_stride = (w * static_cast<std::size_t>(bits) + 31) / 32 * 4;
  l.and_at = l.xor_at + l.xor_stride * h;
  l.and_stride = (w + 31) / 32 * 4;
  if (l.and_at > data.size()) return std::nullopt;
  l.has_and = data.size() - l.and_at >= l.and_stride * h;
  // Only an image with alpha can do without its mask.
  if (!l.has_and && bits != 32) return std::nullopt;
  return l;
}

// One usable image of the file, as far as its header tells.
struct Candidate {
  Bytes data;
  bool png = false;
  int width = 0, height = 0, bits = 0;
  BmpLayout bmp;
};

bool IsPng(Bytes data) {
  return data.size() >= sizeof kPngSignature &&
         std::memcmp(data.data(), kPngSignature, sizeof kPngSignature) == 0;
}

std::optional<Candidate> ProbePng(Bytes data) {
  // Signature, then the IHDR chunk: length 13, "IHDR", width, height, depth, colour type.
  if (data.size() < 33 || Be32(data, 8) != 13 || std::memcmp(&data[12], "IHDR", 4) != 0) {
    return std::nullopt;
  }
  const std::uint32_t width = Be32(data, 16), height = Be32(data, 20);
  if (width < 1 || width > kMaxSide || height < 1 || height > kMaxSide) return std::nullopt;
  // Channels by colour type: grey, -, RGB, palette, grey + alpha, -, RGBA.
  static constexpr int kChannels[] = {1, 0, 3, 1, 2, 0, 4};
  const int channels = data[25] < std::size(kChannels) ? kChannels[data[25]] : 0;
  if (channels == 0) return std::nullopt;
  Candidate c;
  c.data = data;
  c.png = true;
  c.width = static_cast<int>(width);
  c.height = static_cast<int>(height);
  c.bits = channels * data[24];
  return c;
}

std::optional<Candidate> Probe(Bytes data) {
  if (IsPng(data)) return ProbePng(data);
  const auto layout = ParseBmp(data);
  if (!layout) return std::nullopt;
  Candidate c;
  c.data = data;
  c.width = layout->width;
  c.height = layout->height;
  c.bits = layout->bits;
  c.bmp = *layout;
  return c;
}

// The ranking of the choice rule above: lower is better.
int SizeClass(const Candidate& c, int size) {
  if (c.width == size && c.height == size) return 0;
  if (c.width >= size && c.height >= size) return 1;
  return 2;
}

bool Better(const Candidate& a, const Candidate& b, int size) {
  const int ca = SizeClass(a, size), cb = SizeClass(b, size);
  if (ca != cb) return ca < cb;
  const long long area_a = static_cast<long long>(a.width) * a.height;
  const long long area_b = static_cast<long long>(b.width) * b.height;
  if (ca == 1 && area_a != area_b) return area_a < area_b;
  if (ca == 2 && area_a != area_b) return area_a > area_b;
  return a.bits > b.bits;
}

// One pixel of an alpha icon from straight RGBA; a fully transparent pixel keeps no colour.
void SetFromAlpha(TIcon& icon, int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                  std::uint8_t a) {
  icon.Image.Set(x, y, a == 0 ? 0 : static_cast<Pixel>(a) << 24 | Rgb(r, g, b));
  icon.Mask.Set(x, y, a == 0 ? kWhite : kBlack);
}

TIcon DecodeBmp(Bytes data, const BmpLayout& l) {
  std::vector<Pixel> palette(l.colours);
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const std::size_t at = l.palette_at + 4 * i;
    palette[i] = Rgb(data[at + 2], data[at + 1], data[at]);
  }
  TIcon icon;
  icon.Image.SetSize(l.width, l.height);
  icon.Mask.SetSize(l.width, l.height);
  bool any_alpha = false;
  for (int y = 0; y < l.height; ++y) {
    const std::size_t stored = static_cast<std::size_t>(l.height - 1 - y);
    const std::uint8_t* row = &data[l.xor_at + stored * l.xor_stride];
    Pixel* out = icon.Image.Row(y);
    for (int x = 0; x < l.width; ++x) {
      const auto ux = static_cast<std::size_t>(x);
      std::size_t index = 0;
      switch (l.bits) {
        case 1:
          index = (row[ux / 8] >> (7 - ux % 8)) & 1u;
          break;
        case 4:
          index = (row[ux / 2] >> (ux % 2 ? 0 : 4)) & 0xFu;
          break;
        case 8:
          index = row[ux];
          break;
        case 24:
          out[x] = Rgb(row[3 * ux + 2], row[3 * ux + 1], row[3 * ux]);
          continue;
        default:
          out[x] = Rgb(row[4 * ux + 2], row[4 * ux + 1], row[4 * ux]);
          any_alpha = any_alpha || row[4 * ux + 3] != 0;
          continue;
      }
      // An index beyond a short palette is black.
      out[x] = index < palette.size() ? palette[index] : 0;
    }
    Pixel* mask = icon.Mask.Row(y);
    if (l.has_and) {
      const std::uint8_t* bits = &data[l.and_at + stored * l.and_stride];
      for (int x = 0; x < l.width; ++x) {
        const auto ux = static_cast<std::size_t>(x);
        mask[x] = (bits[ux / 8] >> (7 - ux % 8)) & 1u ? kWhite : kBlack;
      }
    } else {
      for (int x = 0; x < l.width; ++x) mask[x] = kBlack;
    }
  }
  if (l.bits == 32 && any_alpha) {
    icon.Alpha = true;
    for (int y = 0; y < l.height; ++y) {
      const std::uint8_t* row =
          &data[l.xor_at + static_cast<std::size_t>(l.height - 1 - y) * l.xor_stride];
      for (int x = 0; x < l.width; ++x) {
        const auto ux = static_cast<std::size_t>(x);
        SetFromAlpha(icon, x, y, row[4 * ux + 2], row[4 * ux + 1], row[4 * ux], row[4 * ux + 3]);
      }
    }
  }
  return icon;
}

// PNG through libpng. libpng reports errors by longjmp to the last setjmp, so the two functions
// that call into it own no C++ objects; the reader struct is released by PngReader's destructor
// in the caller, whose frame a longjmp never crosses.
struct PngSource {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t pos;
};

struct PngReader {
  png_structp png = nullptr;
  png_infop info = nullptr;
  PngReader() = default;
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;
  ~PngReader() {
    if (png != nullptr) png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
  }
};

void PngReadData(png_structp png, png_bytep out, png_size_t n) {
  auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
  if (n > src->size - src->pos) png_error(png, "truncated");
  std::memcpy(out, src->data + src->pos, n);
  src->pos += n;
}

[[noreturn]] void PngFail(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
void PngIgnoreWarning(png_structp, png_const_charp) {}

// Reads the header and sets up 8-bit RGBA output; the image's size is checked by libpng's own
// limits before it allocates anything for the image.
bool PngStart(PngReader& r, PngSource& src, png_uint_32& width, png_uint_32& height, int& passes) {
  r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFail, PngIgnoreWarning);
  if (r.png == nullptr) return false;
  r.info = png_create_info_struct(r.png);
  if (r.info == nullptr) return false;
  if (setjmp(png_jmpbuf(r.png))) return false;
  png_set_user_limits(r.png, kMaxSide, kMaxSide);
  // Only the pixels matter: text, colour profiles and every other ancillary chunk are skipped
  // unread (tRNS still counts). The two limits back that up should any be stored after all.
  png_set_keep_unknown_chunks(r.png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_set_chunk_cache_max(r.png, 64);
  png_set_chunk_malloc_max(r.png, 256 * 1024);
  png_set_read_fn(r.png, &src, PngReadData);
  png_read_info(r.png, r.info);
  png_set_expand(r.png);  // palette and low-depth grey to 8 bits, tRNS to alpha
  png_set_strip_16(r.png);
  png_set_gray_to_rgb(r.png);
  png_set_filler(r.png, 0xFF, PNG_FILLER_AFTER);  // opaque alpha where there is none
  passes = png_set_interlace_handling(r.png);
  png_read_update_info(r.png, r.info);
  width = png_get_image_width(r.png, r.info);
  height = png_get_image_height(r.png, r.info);
  return png_get_rowbytes(r.png, r.info) == static_cast<png_size_t>(width) * 4;
}

bool PngRows(PngReader& r, std::uint8_t* out, png_uint_32 width, png_uint_32 height, int passes) {
  if (setjmp(png_jmpbuf(r.png))) return false;
  // Interlaced images fill each row over several passes, as png_read_image does.
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < height; ++y) {
      png_read_row(r.png, out + static_cast<std::size_t>(y) * width * 4, nullptr);
    }
  }
  return true;
}

// Every chunk must fit in the data: libpng allocates a chunk's declared length before it reads
// it, so a lying length would cost gigabytes before the read fails. Only the chosen image is
// walked: many entries over one long chunk list must not each walk it.
bool ChunksFit(Bytes data) {
  for (std::size_t at = sizeof kPngSignature; data.size() - at >= 12;) {
    const std::uint32_t length = Be32(data, at);
    if (length > data.size() - at - 12) return false;
    if (std::memcmp(&data[at + 4], "IEND", 4) == 0) break;
    at += 12 + static_cast<std::size_t>(length);
  }
  return true;
}

TIcon DecodePng(Bytes data) {
  if (!ChunksFit(data)) Invalid();
  PngReader reader;
  PngSource src{data.data(), data.size(), 0};
  png_uint_32 width = 0, height = 0;
  int passes = 1;
  if (!PngStart(reader, src, width, height, passes)) Invalid();
  if (width < 1 || width > kMaxSide || height < 1 || height > kMaxSide) Invalid();
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4, 0);
  if (!PngRows(reader, rgba.data(), width, height, passes)) Invalid();
  TIcon icon;
  icon.Alpha = true;
  icon.Image.SetSize(static_cast<int>(width), static_cast<int>(height));
  icon.Mask.SetSize(static_cast<int>(width), static_cast<int>(height));
  for (int y = 0; y < icon.Image.Height(); ++y) {
    const std::uint8_t* p = &rgba[static_cast<std::size_t>(y) * width * 4];
    for (int x = 0; x < icon.Image.Width(); ++x, p += 4) {
      SetFromAlpha(icon, x, y, p[0], p[1], p[2], p[3]);
    }
  }
  return icon;
}

// The icon directory's fixed start: reserved 0, type 1 (icon).
bool HasIcoHeader(std::span<const std::uint8_t> file) {
  return file.size() >= 6 && Le16(file, 0) == 0 && Le16(file, 2) == 1;
}

}  // namespace

TIcon DecodeIco(std::span<const std::uint8_t> file, int size) {
  if (size < 1 || size > kMaxSide) Invalid();
  if (!HasIcoHeader(file)) Invalid();
  const std::size_t count = Le16(file, 4);
  if (count == 0 || file.size() < 6 + 16 * count) Invalid();
  std::optional<Candidate> best;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = 6 + 16 * i;
    const std::uint64_t length = Le32(file, at + 8), offset = Le32(file, at + 12);
    // 64-bit sums: two 32-bit fields cannot overflow them.
    if (length == 0 || offset + length > file.size()) continue;
    auto candidate =
        Probe(file.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(length)));
    if (candidate && (!best || Better(*candidate, *best, size))) best = candidate;
  }
  if (!best) Invalid();
  return ScaleIcon(best->png ? DecodePng(best->data) : DecodeBmp(best->data, best->bmp), size);
}

TIcon LoadIconFileIfAny(const std::string& path, int size) {
  const auto data = ReadFoundFile(path, kMaxFileSize);
  if (!data) {
    // A file that is there but cannot be read is a fault of the disk, not of the icon: worth a
    // report.
    if (errno == EIO)
      throw std::system_error(errno, std::generic_category(), "cannot read " + path);
    return {};
  }
  const std::span<const std::uint8_t> file(reinterpret_cast<const std::uint8_t*>(data->data()),
                                           data->size());
  if (!HasIcoHeader(file)) return {};
  return DecodeIco(file, size);
}

TIcon LoadIconFromFile(const std::string& path, int size) {
  TIcon icon = LoadIconFileIfAny(path, size);
  if (icon.Empty()) Invalid();
  return icon;
}

}  // namespace hoverkin
