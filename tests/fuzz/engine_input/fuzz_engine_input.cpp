// Fuzzes the engine's input reader and what follows it: any bytes are
// read as an engine input file; a file that reads is prepared, and small
// data sets are fitted on a coarse grid with few cycles, so that odd values
// reach the numerics too; every outcome is written out as the result files.
#include "engine/DataSet.h"
#include "engine/EngineInput.h"
#include "engine/LimitedInformationFit.h"
#include "engine/ModelFit.h"
#include "engine/PatternTable.h"
#include "engine/Report.h"
#include "engine/ResultFiles.h"
#include "engine/RotatedSolution.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace engine;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const EngineInputResult read = ReadEngineInput(bytes, "fuzz.brv");
    if (!read.ok) {
        ErrorReport("fuzz.brv", read.message);
        return 0;
    }
    const DataSetResult prepared = PrepareData(read.input);
    if (!prepared.ok) {
        ErrorReport("fuzz.brv", prepared.message);
        return 0;
    }
    DataSet dataSet = prepared.data;
    if (dataSet.items > 6 || dataSet.factors > 2 || dataSet.covariates > 3 ||
        dataSet.Distinct() > 50) {
        return 0;
    }
    dataSet.newtonCycles = std::min(dataSet.newtonCycles, 3);
    FitOptions options;
    options.pointsPerFactor = 5;
    options.emCyclesBeforeNewton = 3;
    options.emOnlyCycles = 5;
    options.integrationTolerance = -1.0;
    const FitResult fit = FitModel(dataSet, options);
    const PatternTable table = BuildPatternTable(dataSet, fit);
    const LimitedInformationFit margins = FitOnMargins(dataSet, fit);
    const std::vector<RotatedSolution> rotations = RotateSolution(dataSet, fit);
    SummaryFile(dataSet, fit, margins, rotations);
    ParameterFile(dataSet, fit);
    PatternInputFile(dataSet, fit, table);
    PatternTableFile(table);
    Report("fuzz.brv", dataSet, fit, table, margins, rotations);
    return 0;
}
