// Plain decimals read off their digits must give exactly what the general
// way gives: the value of ParseNumber, the picture of ApplyNumericPicture and
// its length, and the test for 0 … 1. The first byte chooses the decimals,
// the rest is the text.

#include "project/FormatCode.h"
#include "project/NumberText.h"
#include "project/PlainDecimal.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const int decimals = data[0] % (brevol::PlainDecimal::kMaxDecimals + 1);
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto plain = brevol::PlainDecimal::Read(text);
    if (!plain) {
        return 0;
    }
    const auto parsed = brevol::ParseNumber(text);
    if (!parsed || plain->value() != *parsed ||
        std::signbit(plain->value()) != std::signbit(*parsed) ||
        plain->withinZeroAndOne() != (*parsed >= 0.0 && *parsed <= 1.0)) {
        std::abort();
    }
    char picture[brevol::PlainDecimal::kPictureCapacity];
    const std::string fast(picture, plain->writePicture(decimals, picture));
    const std::string general = brevol::ApplyNumericPicture(text, decimals);
    if (fast != general || plain->pictureLength(decimals) != general.size()) {
        std::abort();
    }
    return 0;
}
