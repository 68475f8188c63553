#pragma once

#include <string>
#include <utility>

namespace brevol {

// The outcome of an operation that can fail: either ok, or a message for the
// user that says what went wrong and names the file or value concerned.
// Operations that also produce something return a struct that derives from
// Result and carries the products beside it, so every caller tests `ok` and
// shows `message` the same way. Nothing in the core throws across its
// interface; a fault below is turned into a Result where it is caught.
struct Result
{
    bool ok = true;
    std::string message;

    static Result Success() { return {}; }
    static Result Failure(std::string message) { return {false, std::move(message)}; }
};

} // namespace brevol
