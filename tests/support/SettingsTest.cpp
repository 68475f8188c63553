/*
 * Tests the settings store. ParseSettingValue turns a delimited text into typed SettingValue
 * elements, taking defaults, range checks and screen clamping into account. WriteSetting and
 * ReadSetting carry such text to and from either an INI file or a registry-like file under the
 * configuration folder. SettingsFileName settles which store name and mode a caller's name
 * selects. Before each test the fixture points XDG_CONFIG_HOME at a scratch folder and sets a help
 * file, and it clears the help file afterwards. Hand-written files, injected file faults and
 * forked writers check quoting, length limits, merging and failed writes.
 */
#include "support/Settings.h"

#include "common/FileBytes.h"
#include "common/InjectedFileFaults.h"
#include "common/ScratchFolder.h"
#include "support/ProgramInfo.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace brevol;
using brevol::test::ReadBytes;
using brevol::test::ScratchFolder;
using brevol::test::WriteBytes;

namespace {

// The screen size used for every Position parse. The clamping bounds in the tests below are
// derived from these two numbers.
constexpr ScreenSize kScreen{15360, 11520};

class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::setenv("XDG_CONFIG_HOME", m_config.path().c_str(), 1);
        SetHelpFile("/opt/brevol/Brevol.chm");
    }
    void TearDown() override { SetHelpFile(""); }
    // The file that holds the registry backend's data, inside a company folder under the scratch
    // configuration folder.
    std::string registryFile() const { return m_config.file("Halvard Systems/Brevol.ini"); }

    // Wraps ReadSetting with a fresh target, a comma list separator, a point as decimal mark, no
    // decimal conversion and kScreen. Tests then only name what they vary; the mode defaults to
    // IniOrRegistry.
    static std::vector<SettingValue> Read(const std::string& section, const std::string& key,
                                          const std::string& defaultValue,
                                          const std::string& storeFile, int count, SettingType type,
                                          StoreMode mode = StoreMode::IniOrRegistry)
    {
        std::vector<SettingValue> target;
        ReadSetting(section, key, defaultValue, storeFile, target, count, type, mode, ",", ".",
                    false, kScreen);
        return target;
    }

    ScratchFolder m_config;
    // Passed to WriteSetting only in the failed-write test, where it makes a chosen file step
    // fail.
    test::InjectedFileFaults m_faults;
};

// ---- element conversion ----------------------------------------------------

struct ParseCase
{
    std::string value;
    std::string defaults;
    int count;
    SettingType type;
    std::vector<SettingValue> expected;
};

// Lets gtest show a failing parameter by its type number and raw value instead of dumping the
// struct's bytes.
void PrintTo(const ParseCase& c, std::ostream* out)
{
    *out << "type " << static_cast<int>(c.type) << " value [" << c.value << "]";
}

class ParseSettingValueTest : public SettingsTest, public ::testing::WithParamInterface<ParseCase>
{
};

// Converts elements alone, with no store involved. Each case supplies the raw value, its defaults,
// the element count and the type.
TEST_P(ParseSettingValueTest, ConvertsEachElement)
{
    const ParseCase& c = GetParam();
    std::vector<SettingValue> target;
    ParseSettingValue(c.value, c.count, c.defaults, target, c.type, ",", ".", false, kScreen);
    EXPECT_EQ(target, c.expected) << "value «" << c.value << "»";
}

using S = std::string;

// Int16 rounds halves to even, so 2.5 gives 2 and 3.5 gives 4. 32767.6 rounds to 32768, which is
// out of range, so the default 7 is used. Hex text is not read as a number. -2147483648 falls back
// in the Int32 case. With Double, 1,5 gives 1, because the comma ends the first element.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseSettingValueTest,
    ::testing::Values(
        // 16-bit integers: non-numeric or out of range fall back; halves to even.
        ParseCase{"abc", "7", 1, SettingType::Int16, {7LL}},
        ParseCase{"40000", "7", 1, SettingType::Int16, {7LL}},
        ParseCase{"2.5", "7", 1, SettingType::Int16, {2LL}},
        ParseCase{"3.5", "7", 1, SettingType::Int16, {4LL}},
        ParseCase{" -32768 ", "7", 1, SettingType::Int16, {-32768LL}},
        ParseCase{"32767.6", "7", 1, SettingType::Int16, {7LL}},
        ParseCase{"1e3", "7", 1, SettingType::Int16, {1000LL}},
        ParseCase{"0x10", "7", 1, SettingType::Int16, {7LL}},
        // A default that is not a number either reads as zero.
        ParseCase{"abc", "zz", 1, SettingType::Int16, {0LL}},
        ParseCase{"abc", "", 1, SettingType::Bool, {false}},
        // 32-bit integers.
        ParseCase{"2147483647", "0", 1, SettingType::Int32, {2147483647LL}},
        ParseCase{"-2147483648", "5", 1, SettingType::Int32, {5LL}},
        // Reals: single precision is rounded to float, ranges as for the types.
        ParseCase{"0.1", "0", 1, SettingType::Single, {static_cast<double>(0.1f)}},
        ParseCase{"4e38", "1.5", 1, SettingType::Single, {1.5}},
        ParseCase{"4e38", "1.5", 1, SettingType::Double, {4e38}},
        ParseCase{"inf", "2", 1, SettingType::Double, {2.0}},
        ParseCase{"1,5", "0", 1, SettingType::Double, {1.0}},
        // Booleans by number or by name.
        ParseCase{"TRUE,false,0,-1,maybe",
                  "0,0,0,0,1",
                  5,
                  SettingType::Bool,
                  {true, false, false, true, true}},
        // Text: missing elements from the default, an empty middle element kept.
        ParseCase{"a,,c", "x,y,z,w", 4, SettingType::Text, {S("a"), S(""), S("c"), S("w")}},
        ParseCase{"a,", "x,y", 2, SettingType::Text, {S("a"), S("y")}},
        ParseCase{"\"x,y\",\"z\"", "", 2, SettingType::Text, {S("x,y"), S("z")}},
        ParseCase{"", "\"p,q\",r", 2, SettingType::Text, {S("p,q"), S("r")}},
        // The whole text, "~" meaning empty, an empty value meaning the default.
        ParseCase{"a,b", "d", 1, SettingType::WholeText, {S("a,b")}},
        ParseCase{"~", "d", 1, SettingType::WholeText, {S("")}},
        ParseCase{"", "d", 1, SettingType::WholeText, {S("d")}},
        // Missing position elements come from the default before clamping.
        ParseCase{"200,300",
                  "1000,1000,5505,3600",
                  4,
                  SettingType::Position,
                  {200.0, 300.0, 5505.0, 3600.0}}));

// Every element is kept within 0 and the screen size. The first two elements are also kept at
// least 500 by 400 inside the screen, so left is at most 15360 - 500 = 14860 and top at most 11520
// - 400 = 11120.
TEST_F(SettingsTest, PositionsAreClampedToTheScreen)
{
    struct Case
    {
        std::string value;
        std::vector<SettingValue> expected;
    };
    const double sw = kScreen.width;
    const double sh = kScreen.height;
    for (const Case& c : std::vector<Case>{
             {"-50,-1,-2,-3", {0.0, 0.0, 0.0, 0.0}},
             {"99999,99999,99999,99999", {sw - 500, sh - 400, sw, sh}},
             {"14860,11120,15360,11520", {sw - 500, sh - 400, sw, sh}},
             {"14861,11121,15361,11521", {sw - 500, sh - 400, sw, sh}},
         }) {
        std::vector<SettingValue> target;
        ParseSettingValue(c.value, 4, "1000,1000,5505,3600", target, SettingType::Position, ",",
                          ".", false, kScreen);
        EXPECT_EQ(target, c.expected) << c.value;
    }
    // Only the elements asked for exist, so only they are clamped.
    std::vector<SettingValue> two;
    // With only two elements, 99999 is the top value, and it clamps to 11520 - 400 = 11120.
    ParseSettingValue("-5,99999", 2, "0,0", two, SettingType::Position, ",", ".", false, kScreen);
    EXPECT_EQ(two, (std::vector<SettingValue>{0.0, sh - 400}));
}

TEST_F(SettingsTest, ConvertsTheCallersDecimalSeparatorWhenAsked)
{
    std::vector<SettingValue> target;
    // With conversion on, the caller's comma decimal mark is read as a point, so 1,5 gives 1.5.
    // With conversion off, neither element reads as a number, and both take their default of 0.
    ParseSettingValue("1,5;2,25", 2, "0;0", target, SettingType::Double, ";", ",", true);
    EXPECT_EQ(target, (std::vector<SettingValue>{1.5, 2.25}));
    ParseSettingValue("1,5;2,25", 2, "0;0", target, SettingType::Double, ";", ",", false);
    EXPECT_EQ(target, (std::vector<SettingValue>{0.0, 0.0}));
}

TEST_F(SettingsTest, KeepsALongerTargetListBeyondCount)
{
    std::vector<SettingValue> target{S("keep0"), S("keep1"), S("keep2")};
    // Only the first count elements are replaced. The missing second element comes from the
    // default, and the third entry of the longer target stays as it was.
    ParseSettingValue("a", 2, "x,y", target, SettingType::Text);
    EXPECT_EQ(target, (std::vector<SettingValue>{S("a"), S("y"), S("keep2")}));
}

// ---- store names -----------------------------------------------------------

TEST_F(SettingsTest, ResolvesStoreNamesAndModes)
{
    struct Case
    {
        std::string name;
        StoreMode mode;
        std::string expectedName;
        StoreMode expectedMode;
    };
    // An empty name selects the registry under the default name. A trimmed name with an extension
    // selects that INI file. A bare name gains .INI in the combined mode. In Registry mode the
    // name passes through unchanged.
    for (const Case& c : std::vector<Case>{
             {"", StoreMode::IniOrRegistry, "Brevol", StoreMode::Registry},
             {"  HLV.INI ", StoreMode::IniOrRegistry, "HLV.INI", StoreMode::Ini},
             {"custom", StoreMode::IniOrRegistry, "custom.INI", StoreMode::Ini},
             {"", StoreMode::Ini, "Brevol.INI", StoreMode::Ini},
             {"Other.ini", StoreMode::Registry, "Other.ini", StoreMode::Registry},
             {"plain", StoreMode::Registry, "plain", StoreMode::Registry},
         }) {
        StoreMode mode = c.mode;
        EXPECT_EQ(SettingsFileName(c.name, mode), c.expectedName) << "«" << c.name << "»";
        EXPECT_EQ(mode, c.expectedMode) << "«" << c.name << "»";
    }
    // Without a help file, the default registry name is the program name. The name is set back to
    // Brevol afterwards for later tests.
    SetHelpFile("");
    SetProgramName("brevol-test");
    StoreMode mode = StoreMode::IniOrRegistry;
    EXPECT_EQ(SettingsFileName("", mode), "brevol-test");
    SetProgramName("Brevol");
}

// ---- round trips through both backends ---------------------------------------

struct RoundTrip
{
    SettingType type;
    int count;
    std::string written;
    std::string defaults;
    std::vector<SettingValue> expected;
};

void PrintTo(const RoundTrip& c, std::ostream* out)
{
    *out << "type " << static_cast<int>(c.type) << " value [" << c.written << "]";
}

class RoundTripTest : public SettingsTest,
                      public ::testing::WithParamInterface<std::tuple<RoundTrip, bool>>
{
};

// An empty store name goes through the registry backend, and Trip.ini goes through the INI
// backend. The second read changes the letter case of section and key.
TEST_P(RoundTripTest, ReadsBackWhatWasWritten)
{
    const auto& [c, registry] = GetParam();
    const std::string store = registry ? "" : "Trip.ini";
    WriteSetting("Sect", "Key", c.written, store);
    EXPECT_EQ(Read("Sect", "Key", c.defaults, store, c.count, c.type), c.expected)
        << "«" << c.written << "» through " << (registry ? "registry" : "INI");
    EXPECT_EQ(Read("SECT", "key", c.defaults, store, c.count, c.type), c.expected)
        << "names match without regard to case";
}

// ::testing::Bool() runs every case through both backends, with true selecting the registry. The
// second Position case clamps -50 to 0 and 20000 to 11520 - 400 = 11120. The Int16 "x" and the
// Bool "7" show that the default fallback and nonzero-as-true still hold after storing.
INSTANTIATE_TEST_SUITE_P(
    Types, RoundTripTest,
    ::testing::Combine(
        ::testing::Values(
            RoundTrip{SettingType::Int16, 3, "12,-32768,x", "0,0,9", {12LL, -32768LL, 9LL}},
            RoundTrip{SettingType::Int32, 2, "100000,-7", "0,0", {100000LL, -7LL}},
            RoundTrip{
                SettingType::Single, 2, "1.25,-3e10", "0,0", {1.25, static_cast<double>(-3e10f)}},
            RoundTrip{SettingType::Double, 2, "0.1,1e300", "0,0", {0.1, 1e300}},
            RoundTrip{SettingType::Position,
                      4,
                      "200,300",
                      "1000,1000,5505,3600",
                      {200.0, 300.0, 5505.0, 3600.0}},
            RoundTrip{SettingType::Position,
                      4,
                      "-50,20000,800,600",
                      "1000,1000,5505,3600",
                      {0.0, 11120.0, 800.0, 600.0}},
            RoundTrip{SettingType::WholeText,
                      1,
                      "/home/ann/data, final/",
                      "x",
                      {S("/home/ann/data, final/")}},
            RoundTrip{SettingType::WholeText, 1, "~", "x", {S("")}},
            RoundTrip{SettingType::WholeText, 1, "", "dflt", {S("dflt")}},
            RoundTrip{SettingType::Bool, 3, "True,0,7", "false,true,false", {true, false, true}},
            RoundTrip{SettingType::Text, 2, "a\tb,c", "", {S("a\tb"), S("c")}}),
        ::testing::Bool()));

// A missing store, a missing file, a missing section or a missing key all give the parsed default.
// The unrelated key written first shows that a sibling key is never picked up.
TEST_F(SettingsTest, MissingStoreSectionOrKeyGivesTheDefault)
{
    EXPECT_EQ(Read("Main", "Position", "1000,1000,5505,3600", "", 4, SettingType::Position),
              (std::vector<SettingValue>{1000.0, 1000.0, 5505.0, 3600.0}));
    EXPECT_EQ(Read("Main", "Position", "-9999,-9999", "Nowhere.ini", 2, SettingType::Single),
              (std::vector<SettingValue>{-9999.0, -9999.0}));
    WriteSetting("Main", "Other", "1", "");
    EXPECT_EQ(Read("Main", "Position", "5", "", 1, SettingType::Int16),
              (std::vector<SettingValue>{5LL}));
    EXPECT_EQ(Read("Elsewhere", "Other", "5", "", 1, SettingType::Int16),
              (std::vector<SettingValue>{5LL}));
}

// Registry mode sends even an INI-looking name to the registry file. Sections appear in the order
// they were first written, separated by a blank line, with CRLF line ends.
TEST_F(SettingsTest, RegistryBranchLivesInTheCompanyFolderWithTheSectionAsSection)
{
    WriteSetting("Main", "WindowState", "Normal", "");
    WriteSetting("File", "FileOpenDir", "/data/", "", StoreMode::IniOrRegistry);
    WriteSetting("Main", "Position", "1,2,3,4", "Brevol.INI", StoreMode::Registry);
    EXPECT_EQ(ReadBytes(registryFile()), "[Main]\r\nWindowState=Normal\r\nPosition=1,2,3,4\r\n"
                                         "\r\n[File]\r\nFileOpenDir=/data/\r\n");
}

// Only INI files encode a tab as a marker; the registry file holds the raw tab. Reading decodes
// the marker whatever its letter case.
TEST_F(SettingsTest, TabsAreEncodedInIniFilesOnlyAndComeBackAsTabs)
{
    WriteSetting("S", "K", "a\tb", "Tabs.ini");
    WriteSetting("S", "K", "a\tb", "");
    EXPECT_EQ(ReadBytes(m_config.file("Tabs.ini")), "[S]\r\nK=a<~~tab~~>b\r\n");
    EXPECT_EQ(ReadBytes(registryFile()), "[S]\r\nK=a\tb\r\n");
    // Hand-written codes of any case decode too.
    WriteBytes(m_config.file("Tabs.ini"), "[S]\r\nK=x<~~TAB~~>y\r\n");
    EXPECT_EQ(Read("S", "K", "", "Tabs.ini", 1, SettingType::WholeText),
              (std::vector<SettingValue>{S("x\ty")}));
}

TEST_F(SettingsTest, IniValuesLoseBlanksAndOneEnclosingPairOfQuotes)
{
    WriteBytes(m_config.file("Q.ini"), "[Q]\n"
                                       "plain =  spaced value  \n"
                                       "dq=\"quoted\"\n"
                                       "sq='single'\n"
                                       "list=\"x,y\",\"z\"\n"
                                       "open=\"x,y\",z\n");
    // Reads one key as a single WholeText element. The lookups with "q" and "PLAIN" show that
    // section and key match in any letter case.
    const auto whole = [&](const std::string& key) {
        return SettingText(Read("q", key, "", "Q.ini", 1, SettingType::WholeText)[0]);
    };
    EXPECT_EQ(whole("PLAIN"), "spaced value");
    EXPECT_EQ(whole("dq"), "quoted");
    EXPECT_EQ(whole("sq"), "single");
    // The reader took the outer pair off, so it is put back for the list reader.
    EXPECT_EQ(Read("Q", "list", "", "Q.ini", 2, SettingType::Text),
              (std::vector<SettingValue>{S("x,y"), S("z")}));
    // This line has quotes only around its first element, so there is no outer pair to strip, and
    // the list reader splits it the same way.
    EXPECT_EQ(Read("Q", "open", "", "Q.ini", 2, SettingType::Text),
              (std::vector<SettingValue>{S("x,y"), S("z")}));

    // The registry stand-in keeps values exactly, quotes included.
    WriteSetting("Q", "dq", "\"quoted\"", "");
    // Registry values keep their quotes; only INI reading strips them.
    EXPECT_EQ(SettingText(Read("Q", "dq", "", "", 1, SettingType::WholeText)[0]), "\"quoted\"");
}

TEST_F(SettingsTest, ProgramFolderFallbackIsReadFromHlvIniWhateverItsCase)
{
    WriteBytes(m_config.file("hlv.ini"), "[FullPath]\r\nBrevol=/opt/Brevol Suite/\r\n");
    std::vector<SettingValue> target;
    // The store named HLV.INI finds hlv.ini, so file names match in any letter case. A missing key
    // returns the default text unchanged.
    ReadIniSetting("FullPath", "Brevol", "C:\\Brevol", "HLV.INI", target, 1,
                   SettingType::WholeText);
    EXPECT_EQ(target, (std::vector<SettingValue>{S("/opt/Brevol Suite/")}));
    ReadIniSetting("FullPath", "Missing", "C:\\Brevol", "HLV.INI", target, 1,
                   SettingType::WholeText);
    EXPECT_EQ(target, (std::vector<SettingValue>{S("C:\\Brevol")}));
}

TEST_F(SettingsTest, IniFileInAnExplicitFolderIsUsedAsNamed)
{
    ScratchFolder other;
    const std::string file = other.file("app.cfg");
    WriteSetting("A", "B", "42", file);
    EXPECT_EQ(ReadBytes(file), "[A]\r\nB=42\r\n");
    EXPECT_EQ(Read("A", "B", "0", file, 1, SettingType::Int32), (std::vector<SettingValue>{42LL}));
}

// INI values longer than 32000 characters are cut back to the last comma within the limit, which
// drops the partial element. A value with no comma is cut at exactly 32000.
TEST_F(SettingsTest, LongIniValuesAreCutAtTheLastSeparatorWithinTheLimit)
{
    std::string value;
    while (value.size() < 31995) {
        value += "12345,";
    }
    value += std::string(100, 'x'); // one element that crosses 32000
    WriteSetting("L", "K", value, "Long.ini");
    // The six-character groups stop at 31998 characters, so the run of x starts at 31998 and the
    // kept text ends just before the comma at 31997.
    const std::string kept = value.substr(0, value.rfind(','));
    EXPECT_EQ(ReadBytes(m_config.file("Long.ini")), "[L]\r\nK=" + kept + "\r\n");

    WriteSetting("L", "K", std::string(40000, 'y'), "Long.ini");
    EXPECT_EQ(ReadBytes(m_config.file("Long.ini")), "[L]\r\nK=" + std::string(32000, 'y') + "\r\n");

    // The registry has no limit.
    WriteSetting("L", "K", std::string(40000, 'y'), "");
    EXPECT_EQ(SettingText(Read("L", "K", "", "", 1, SettingType::WholeText)[0]).size(), 40000u);
}

TEST_F(SettingsTest, AnIniValueTooLongForTheReaderIsUsedAsRead)
{
    // The written line is far longer than 32767 characters, and the read gives exactly 32767 of
    // the a characters. The tab marker and comma beyond them are never reached.
    WriteBytes(m_config.file("Huge.ini"),
               "[H]\r\nK=\"" + std::string(40000, 'a') + "<~~tab~~>,\"\r\n");
    const std::string read =
        SettingText(Read("H", "K", "", "Huge.ini", 1, SettingType::WholeText)[0]);
    EXPECT_EQ(read.size(), 32767u);
    EXPECT_EQ(read, std::string(32767, 'a'));
}

TEST_F(SettingsTest, AFailedWriteChangesNothingAndSaysNothing)
{
    WriteSetting("Main", "Position", "1,2,3,4", "");
    const std::string before = ReadBytes(registryFile());
    // Each of the create, write and rename steps fails in turn, both for a changed key and for a
    // new key. The file must stay byte-identical, and its folder must hold one entry, so no
    // temporary file is left behind.
    for (auto step : {FileStep::Create, FileStep::Write, FileStep::Rename}) {
        m_faults.clear();
        m_faults.inject(step);
        WriteSetting("Main", "Position", "9,9,9,9", "", StoreMode::IniOrRegistry, ",", m_faults);
        WriteSetting("Main", "New", "x", "", StoreMode::IniOrRegistry, ",", m_faults);
    }
    EXPECT_EQ(ReadBytes(registryFile()), before);
    EXPECT_EQ(test::EntriesIn(m_config.path() / "Halvard Systems").size(), 1u);
    // A store in a folder that does not exist is simply not written.
    WriteSetting("A", "B", "1", m_config.file("no/such/folder/x.ini"));
    // Not even the first missing folder is created, so the writer never makes folders.
    EXPECT_FALSE(std::filesystem::exists(m_config.file("no")));
}

TEST_F(SettingsTest, WritesKeepEveryOtherLineOfTheFile)
{
    WriteBytes(m_config.file("Keep.ini"), "; comment\n[One]\nA=1\n\n[Two]\nB=2\n");
    // The key spelled "a" in section "one" replaces A in One and takes the caller's spelling. New
    // keys go at the end of their section, and a new section goes at the end after a blank line.
    // The file's LF line ends and its comment line are kept.
    WriteSetting("one", "a", "changed", "Keep.ini");
    WriteSetting("One", "C", "3", "Keep.ini");
    WriteSetting("Three", "D", "4", "Keep.ini");
    EXPECT_EQ(ReadBytes(m_config.file("Keep.ini")),
              "; comment\n[One]\na=changed\nC=3\n\n[Two]\nB=2\n\n[Three]\nD=4\n");
}

TEST_F(SettingsTest, LineBreaksInAValueStayOnItsLine)
{
    // CR and LF inside a value are written as markers, so the next key stays on its own line. They
    // are read back as the original bytes.
    WriteSetting("S", "K", "one\r\ntwo", "");
    WriteSetting("S", "After", "x", "");
    EXPECT_EQ(ReadBytes(registryFile()), "[S]\r\nK=one<~~cr~~><~~lf~~>two\r\nAfter=x\r\n");
    EXPECT_EQ(SettingText(Read("S", "K", "", "", 1, SettingType::WholeText)[0]), "one\r\ntwo");
}

// Four forked processes each write 15 keys to their own section of the same registry file. Every
// key must survive, so each write has to merge with what the others wrote. The children leave
// through _exit, which skips gtest's teardown in the copies.
TEST_F(SettingsTest, ConcurrentWritersKeepEachOthersKeys)
{
    constexpr int kWriters = 4;
    constexpr int kKeys = 15;
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (int k = 0; k < kKeys; ++k) {
                WriteSetting("W" + std::to_string(w), "K" + std::to_string(k), std::to_string(k),
                             "");
            }
            ::_exit(0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    }
    for (int w = 0; w < kWriters; ++w) {
        for (int k = 0; k < kKeys; ++k) {
            EXPECT_EQ(Read("W" + std::to_string(w), "K" + std::to_string(k), "-1", "", 1,
                           SettingType::Int32),
                      (std::vector<SettingValue>{static_cast<long long>(k)}));
        }
    }
}

TEST(TrimAtNullTest, CutsAtTheFirstNul)
{
    // The explicit length keeps the embedded NUL in the string, so the cut at the NUL is actually
    // tested.
    EXPECT_EQ(TrimAtNull(std::string("abc\0def", 7)), "abc");
    EXPECT_EQ(TrimAtNull("abc"), "abc");
    EXPECT_EQ(TrimAtNull(std::string("\0", 1)), "");
}

} // namespace
