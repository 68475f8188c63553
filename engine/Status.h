#pragma once

#include <string>
#include <utility>

namespace engine {

// The outcome of a step that can fail on the analyst's input: either ok, or
// one sentence for the report that names the problem and where it lies.
// Steps that also produce something return a struct deriving from Status
// with the product beside it. Nothing in the engine throws across a unit.
struct Status
{
    bool ok = true;
    std::string message;

    static Status Success() { return {}; }
    static Status Failure(std::string message) { return {false, std::move(message)}; }
};

} // namespace engine
