// dazozeda-cli's own texts (its messages and its --help) in Japanese and
// English. The messages it shares with the windows are in english_texts.cpp.
#include <array>

#include "text/catalogue.h"

namespace dz {
namespace {

constexpr auto kTexts = std::to_array<TextPair>({
    {"使い方:", "usage:"},
});

}  // namespace

std::span<const TextPair> CommandLineTexts() { return kTexts; }

}  // namespace dz
