// What must hold for every input of each untrusted-input parser. The fuzz targets run these on
// generated inputs; the core tests run them again on every input the fuzzers once found, so that a
// finding stays fixed.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace hoverkin::fuzzing {

using Input = std::span<const std::uint8_t>;

// Each returns what went wrong, or "" when everything held. A crash or a sanitizer report is a
// failure too, caught by whoever runs them.

// Icon files: DecodeIco gives a 32x32 icon whose mask is all black or white, or raises
// EInvalidGraphic; the same again with the checksums of the PNG images' chunks made right.
std::string CheckIcoInput(Input data);

// The settings file: the input is the file's text, then up to eight section, key and value texts
// to write, all separated by NUL bytes. Every reader agrees on every key and leaves the file as it
// is; each write either is refused (for the reasons the writer documents, the file unchanged) or
// changes one line, reads back as written and leaves every other key as it was.
std::string CheckProfileInput(Input data);

// The mount table: ParseMountInfo gives absolute mount points without a trailing "/", MountPointOf
// finds each of them for itself and only ever answers a holder of the path; a line written the
// way the kernel writes it (from text in the input) reads back as its mount point and type.
std::string CheckMountInfoInput(Input data);

}  // namespace hoverkin::fuzzing
