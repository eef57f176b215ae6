// How one fuzzer input holds a picture and a mask:
//
//   bytes 0..3   length n of the picture, little-endian (more than what
//                follows means all of it)
//   next n       the picture
//   the rest     the mask
//
// Shared by the fuzzer, which splits inputs, and the corpus maker, which
// joins pairs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr std::size_t kLengthFieldBytes = 4;

struct PairInput {
    const std::uint8_t* image;
    std::size_t imageSize;
    const std::uint8_t* mask;
    std::size_t maskSize;
};

inline PairInput SplitPairInput(const std::uint8_t* data, std::size_t size)
{
    if (size < kLengthFieldBytes) {
        return PairInput{data, 0, data, 0};
    }
    std::uint32_t length = 0;
    for (std::size_t i = 0; i < kLengthFieldBytes; ++i) {
        length |= std::uint32_t(data[i]) << (8 * i);
    }
    const std::uint8_t* rest = data + kLengthFieldBytes;
    const std::size_t restSize = size - kLengthFieldBytes;
    const std::size_t imageSize = length < restSize ? length : restSize;
    return PairInput{rest, imageSize, rest + imageSize, restSize - imageSize};
}

inline std::string JoinPairInput(const std::string& image, const std::string& mask)
{
    std::string out;
    const std::uint32_t length = std::uint32_t(image.size());
    for (std::size_t i = 0; i < kLengthFieldBytes; ++i) {
        out.push_back(char((length >> (8 * i)) & 0xFF));
    }
    return out + image + mask;
}
