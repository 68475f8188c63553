#include "import/stats/StatisticalKind.h"

#include <array>
#include <fstream>

namespace brevol {

namespace {

constexpr std::size_t kHeadBytes = 1024;

// The 32 bytes every SAS data set begins with.
constexpr std::array<unsigned char, 32> kSas7bdatMagic = {
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC2, 0xEA, 0x81, 0x60,
    0xB3, 0x14, 0x11, 0xCF, 0xBD, 0x92, 0x08, 0x00, 0x09, 0xC7, 0x31, 0x8C, 0x18, 0x1F, 0x10, 0x11};

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

} // namespace

int StataRelease(std::string_view head)
{
    // Releases from 117 on open with an XML-like header naming the release;
    // earlier ones with a byte: the release, the byte order (1 high first, 2
    // low first), the file type (always 1) and a zero.
    constexpr std::string_view kTagged = "<stata_dta><header><release>";
    if (StartsWith(head, kTagged)) {
        const std::string_view digits = head.substr(kTagged.size(), 3);
        if (digits.size() == 3 && digits >= "117" && digits <= "119" &&
            head.substr(kTagged.size() + 3, 10) == "</release>") {
            return (digits[0] - '0') * 100 + (digits[1] - '0') * 10 + (digits[2] - '0');
        }
        return 0;
    }
    if (head.size() < 4) {
        return 0;
    }
    const auto byte = [&head](std::size_t i) { return static_cast<unsigned char>(head[i]); };
    if (byte(0) >= 104 && byte(0) <= 115 && (byte(1) == 1 || byte(1) == 2) && byte(2) == 1 &&
        byte(3) == 0) {
        return byte(0);
    }
    return 0;
}

StatisticalKind RecogniseStatisticalBytes(std::string_view head)
{
    head = head.substr(0, kHeadBytes);
    if (StartsWith(head, "$FL2")) {
        return StatisticalKind::Sav;
    }
    if (StartsWith(head, "$FL3")) {
        return StatisticalKind::Zsav;
    }
    if (StartsWith(head, "HEADER RECORD*******LIBRARY HEADER RECORD!!!!!!!") ||
        StartsWith(head, "HEADER RECORD*******LIBV8   HEADER RECORD!!!!!!!")) {
        return StatisticalKind::Xpt;
    }
    if (head.size() >= kSas7bdatMagic.size() &&
        std::equal(kSas7bdatMagic.begin(), kSas7bdatMagic.end(), head.begin(),
                   [](unsigned char a, char b) { return a == static_cast<unsigned char>(b); })) {
        return StatisticalKind::Sas7bdat;
    }
    if (StataRelease(head) != 0) {
        return StatisticalKind::Dta;
    }
    // A portable file opens with 200 bytes of free text and a 256-byte
    // character table, then its tag; writers break it into lines of 80
    // characters, which moves the tag by their line ends.
    const std::size_t tag = head.find("SPSSPORT");
    if (tag != std::string_view::npos && tag >= 456 && tag <= 456 + 6 * 2) {
        return StatisticalKind::Por;
    }
    return StatisticalKind::None;
}

StatisticalKind RecogniseStatisticalFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return StatisticalKind::None;
    }
    std::string head(kHeadBytes, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    return RecogniseStatisticalBytes(head);
}

std::string StatisticalKindName(StatisticalKind kind)
{
    switch (kind) {
    case StatisticalKind::Sav:
        return "SPSS data file";
    case StatisticalKind::Zsav:
        return "SPSS compressed data file";
    case StatisticalKind::Por:
        return "SPSS portable file";
    case StatisticalKind::Dta:
        return "Stata data file";
    case StatisticalKind::Sas7bdat:
        return "SAS data set";
    case StatisticalKind::Xpt:
        return "SAS transport file";
    case StatisticalKind::None:
        break;
    }
    return {};
}

} // namespace brevol
