// Reads the pictures grim takes (binary PPM) for the Wayland tests:
//   size FILE                    "W H"
//   count FILE RRGGBB [X Y W H]  pixels of that colour (in the rectangle)
//   diff A B                     pixels that differ (pictures of one size)
//   look DESKTOP SAVER LOOK      "match=N total=T black=B": SAVER's pixels that are what LOOK
//                                (copy, dim, black, negative) makes of DESKTOP's, and how many
//                                of those are black
//   runs FILE RRGGBB             the most frequent length of a row's run of that colour (0: none)
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // 0xRRGGBB
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

Picture Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int max = 0;
  Picture p;
  in >> magic >> p.width >> p.height >> max;
  in.get();
  if (!in || magic != "P6" || max != 255 || p.width <= 0 || p.height <= 0) {
    std::cerr << "ppmtool: " << path << " is no 8-bit binary PPM\n";
    std::exit(2);
  }
  std::vector<unsigned char> bytes(static_cast<std::size_t>(p.width) * p.height * 3);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!in) {
    std::cerr << "ppmtool: " << path << " is cut short\n";
    std::exit(2);
  }
  p.pixels.resize(bytes.size() / 3);
  for (std::size_t i = 0; i < p.pixels.size(); ++i) {
    p.pixels[i] =
        std::uint32_t{bytes[3 * i]} << 16 | std::uint32_t{bytes[3 * i + 1]} << 8 | bytes[3 * i + 2];
  }
  return p;
}

std::uint32_t Colour(const char* text) {
  return static_cast<std::uint32_t>(std::strtoul(text, nullptr, 16));
}

int Usage() {
  std::cerr << "usage: ppmtool size F | count F RRGGBB [X Y W H] | diff A B | look D S LOOK | "
               "runs F RRGGBB\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string command = argv[1];
  const Picture a = Read(argv[2]);
  if (command == "size") {
    std::cout << a.width << ' ' << a.height << '\n';
  } else if (command == "count" && (argc == 4 || argc == 8)) {
    const std::uint32_t colour = Colour(argv[3]);
    int x0 = 0, y0 = 0, w = a.width, h = a.height;
    if (argc == 8) {
      x0 = std::atoi(argv[4]), y0 = std::atoi(argv[5]), w = std::atoi(argv[6]),
      h = std::atoi(argv[7]);
    }
    long n = 0;
    for (int y = std::max(y0, 0); y < std::min(y0 + h, a.height); ++y) {
      for (int x = std::max(x0, 0); x < std::min(x0 + w, a.width); ++x) n += a.At(x, y) == colour;
    }
    std::cout << n << '\n';
  } else if ((command == "diff" && argc == 4) || (command == "look" && argc == 5)) {
    const Picture b = Read(argv[3]);
    if (a.width != b.width || a.height != b.height) {
      std::cerr << "ppmtool: the pictures differ in size: " << a.width << 'x' << a.height << " and "
                << b.width << 'x' << b.height << '\n';
      return 1;
    }
    const std::string look = command == "diff" ? "copy" : argv[4];
    long match = 0, black = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
      const std::uint32_t d = a.pixels[i], s = b.pixels[i];
      bool ok = false;
      if (look == "copy")
        ok = s == d;
      else if (look == "dim")
        ok = s == d || s == 0;
      else if (look == "black")
        ok = s == 0;
      else if (look == "negative")
        ok = s == (~d & 0xFFFFFFu);
      else
        return Usage();
      match += ok;
      black += ok && s == 0;
    }
    if (command == "diff") {
      std::cout << static_cast<long>(a.pixels.size()) - match << '\n';
    } else {
      std::cout << "match=" << match << " total=" << a.pixels.size() << " black=" << black << '\n';
    }
  } else if (command == "runs" && argc == 4) {
    const std::uint32_t colour = Colour(argv[3]);
    std::map<int, long> lengths;
    for (int y = 0; y < a.height; ++y) {
      int run = 0;
      for (int x = 0; x <= a.width; ++x) {
        if (x < a.width && a.At(x, y) == colour) {
          ++run;
        } else if (run > 0) {
          ++lengths[run];
          run = 0;
        }
      }
    }
    int best = 0;
    long most = 0;
    for (const auto& [length, n] : lengths) {
      if (n > most) best = length, most = n;
    }
    std::cout << best << '\n';
  } else {
    return Usage();
  }
  return 0;
}
