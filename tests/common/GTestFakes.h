#pragma once

// Fakes that report to GoogleTest; the plain ones are in FakeUserInterface.h.

#include "common/FakeUserInterface.h"

#include <gtest/gtest.h>

namespace brevol::test {

// A FakeUserInterface that fails the running test on a question its script
// did not expect, answering it Cancel.
class StrictUserInterface : public FakeUserInterface
{
public:
    explicit StrictUserInterface(std::deque<PromptAnswer> answers = {})
        : FakeUserInterface(std::move(answers))
    {
        whenUnscripted = [](const Question& question) {
            ADD_FAILURE() << "unexpected question: " << question.title << ": " << question.text;
            return PromptAnswer::Cancel;
        };
    }
};

} // namespace brevol::test
