// What the fuzz targets share: exact-size heap copies, so that AddressSanitizer stops any read past
// an input, and a check that stops the run when a result breaks its contract.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

// A heap block of exactly `size` bytes (a zero-size block is still a distinct allocation that no
// byte of may be read).
struct Piece {
    std::unique_ptr<char[]> bytes;
    int32_t size;

    explicit Piece(const std::string& from)
        : bytes(new char[from.size()]), size(static_cast<int32_t>(from.size()))
    {
        std::memcpy(bytes.get(), from.data(), from.size());
    }
    Piece(const char* from, int32_t count) : bytes(new char[count]), size(count)
    {
        std::memcpy(bytes.get(), from, static_cast<size_t>(count));
    }
    char* data() const { return bytes.get(); }
};

#define FUZZ_REQUIRE(condition)                                                                              \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "%s:%d: broken: %s\n", __FILE__, __LINE__, #condition);                     \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (0)
