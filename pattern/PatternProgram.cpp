/*
 * Runs one input-to-output pass. It reads the input file under a size cap, parses it into a
 * PatternModel, computes probabilities with PatternCalculator::Fast, checks that every result is
 * finite, and hands the formatted text to AtomicFileWriter. RunOrThrow returns kFailure after
 * printing a message for expected failures. Run catches anything thrown, including out-of-memory
 * from very large counts, and reports it the same way.
 */
#include "pattern/PatternProgram.h"

#include "pattern/PatternCalculator.h"
#include "pattern/PatternInputError.h"
#include "pattern/PatternInputReader.h"
#include "pattern/PatternOutput.h"
#include "pattern/SourceFile.h"

#include <cmath>
#include <cstdint>
#include <exception>
#include <new>
#include <sstream>
#include <string>
#include <utility>

namespace pattern {

namespace {

constexpr const char* kPrefix = "pattern: ";

// No PATTERN.IN comes near this: a million listed patterns of twenty items
// take about 25 MB.
constexpr std::uint64_t kMaxInputBytes = std::uint64_t(256) << 20;

// Index of the first profile with a probability that is not a finite number,
// or -1.
int FirstUnrepresentableProfile(const std::vector<double>& prob, int nProf)
{
    // Results are laid out at p * nProf + k, so i % nProf is the profile. With nProf 0 the vector
    // is empty and no division happens.
    for (std::size_t i = 0; i < prob.size(); ++i) {
        if (!std::isfinite(prob[i])) {
            return static_cast<int>(i % static_cast<std::size_t>(nProf));
        }
    }
    return -1;
}

} // namespace

PatternProgram::PatternProgram(std::filesystem::path folder, AtomicFileWriter writer)
    : m_folder(std::move(folder)), m_writer(std::move(writer))
{}

int PatternProgram::Run(std::ostream& err) const
{
    try {
        // A bad_alloc here usually comes from sizes derived from the counts, such as nPat x nItem
        // pattern digits or the calculator's tables.
        return RunOrThrow(err);
    } catch (const std::bad_alloc&) {
        err << kPrefix << "not enough memory for the counts in " << kInputName << "; "
            << kOutputName << " not written\n";
    } catch (const std::exception& e) {
        err << kPrefix << e.what() << "; " << kOutputName << " not written\n";
    }
    return kFailure;
}

int PatternProgram::RunOrThrow(std::ostream& err) const
{
    const std::filesystem::path inputPath = m_folder / kInputName;
    std::string bytes;
    std::string reason;
    if (!ReadSourceFile(inputPath, kMaxInputBytes, bytes, reason)) {
        err << kPrefix << "cannot open " << kInputName << " in " << m_folder.string() << ": "
            << reason << "\n";
        return kFailure;
    }

    PatternModel model;
    try {
        std::istringstream in(std::move(bytes));
        // The reader gets the bare file name, so parse messages name PATTERN.IN rather than the
        // full path.
        model = PatternInputReader(in, kInputName).Read();
    } catch (const PatternInputError& e) {
        err << kPrefix << e.what() << "\n";
        return kFailure;
    }

    const PatternCalculator calculator(model);
    const std::vector<double> prob = calculator.Fast();
    // A NaN from a zero column sum or an infinite value stops the run before anything is written.
    const int badProfile = FirstUnrepresentableProfile(prob, model.nProf);
    if (badProfile >= 0) {
        err << kPrefix << "profile " << badProfile + 1
            << ": the probabilities of the listed patterns cannot be represented (they are too "
               "small, or the coefficients too large, for double precision); "
            << kOutputName << " not written\n";
        return kFailure;
    }

    try {
        m_writer.Write(m_folder / kOutputName, FormatPatternOutput(model, prob));
    } catch (const std::exception& e) {
        err << kPrefix << e.what() << "; an earlier " << kOutputName << " is unchanged\n";
        return kFailure;
    }
    return kSuccess;
}

} // namespace pattern
