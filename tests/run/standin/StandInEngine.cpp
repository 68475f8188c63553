// A stand-in for the statistical engine, built only with the tests. It keeps
// the engine's side of the run's contract without estimating anything: given
// one argument BASE, it reads BASE.brv and writes BASE.out (a summary of the
// input) and BASE.prm, .sum, .pri, .tab and .fsc.
//
// BREVOL_STANDIN in its environment chooses how it behaves:
//   full      (or unset) every result file, exit 0
//   out-only  BASE.out only
//   nothing   no file at all
//   fail      BASE.out saying the analysis failed, exit 3
//   refuse    BASE.out saying the input cannot be analysed, exit 2 (the
//             engine's refusal status)
//   crash     the start of BASE.out, then a segmentation fault
//   long      runs for BREVOL_STANDIN_SECONDS (default 5) with a helper
//             process of its own, adding a line to BASE.out every 100 ms,
//             then writes every result file
//   big       a BASE.out of 50 MB, and the other files
// Without a readable BASE.brv it writes nothing and exits 2.

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::vector<std::string> ReadLines(const std::string& path, bool& readable)
{
    std::ifstream in(path, std::ios::binary);
    readable = static_cast<bool>(in);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

// What the input says: its title, the parameter line, the format line and
// the number of data rows it announces.
std::string Summary(const std::string& base, const std::vector<std::string>& lines)
{
    std::string format;
    std::string rows;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i].empty() && lines[i].front() == '(' && i + 1 < lines.size()) {
            format = lines[i];
            rows = lines[i + 1].substr(0, lines[i + 1].find(' '));
            break;
        }
    }
    std::string text = "Stand-in engine\r\n";
    text += "Input:      " + base + ".brv\r\n";
    text += "Title:      " + (lines.empty() ? std::string() : lines[0]) + "\r\n";
    text += "Parameters: " + (lines.size() > 1 ? lines[1] : std::string()) + "\r\n";
    text += "Formats:    " + format + "\r\n";
    text += "Data rows:  " + rows + "\r\n";
    return text;
}

void Write(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

void Append(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::app) << text;
}

void WriteOthers(const std::string& base)
{
    for (const char* extension : {".prm", ".sum", ".pri", ".tab", ".fsc"}) {
        Write(base + extension, std::string("Stand-in ") + extension + " file\r\n");
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s BASE\n", argc > 0 ? argv[0] : "standin");
        return 2;
    }
    const std::string base = argv[1];
    bool readable = false;
    const std::vector<std::string> lines = ReadLines(base + ".brv", readable);
    if (!readable) {
        std::fprintf(stderr, "standin: cannot read %s.brv\n", base.c_str());
        return 2;
    }
    const char* chosen = std::getenv("BREVOL_STANDIN");
    const std::string variant = chosen ? chosen : "full";
    const std::string out = base + ".out";
    const std::string summary = Summary(base, lines);

    if (variant == "nothing") {
        return 0;
    }
    if (variant == "out-only") {
        Write(out, summary);
        return 0;
    }
    if (variant == "fail") {
        Write(out, summary + "The analysis failed.\r\n");
        return 3;
    }
    if (variant == "refuse") {
        Write(out, summary + "The input cannot be analysed.\r\n");
        return 2;
    }
    if (variant == "crash") {
        Write(out, summary + "Cycle 1\r\n");
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        // The default action, also where a sanitizer would catch the fault.
        std::signal(SIGSEGV, SIG_DFL);
        std::raise(SIGSEGV);
        return 0;
    }
    if (variant == "long") {
        const char* seconds = std::getenv("BREVOL_STANDIN_SECONDS");
        const int cycles = 10 * (seconds ? std::atoi(seconds) : 5);
        const pid_t helper = fork();
        if (helper == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100) * cycles);
            _exit(0);
        }
        Write(out, summary + "Helper process " + std::to_string(helper) + "\r\n");
        for (int cycle = 1; cycle <= cycles; ++cycle) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            Append(out, "Cycle " + std::to_string(cycle) + "\r\n");
        }
        WriteOthers(base);
        return 0;
    }
    if (variant == "big") {
        std::string text = summary;
        const std::string line = std::string(98, '-') + "\r\n";
        while (text.size() + line.size() <= 50u * 1000 * 1000) {
            text += line;
        }
        Write(out, text);
        WriteOthers(base);
        return 0;
    }
    Write(out, summary + "Converged.\r\n");
    WriteOthers(base);
    return 0;
}
