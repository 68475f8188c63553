#pragma once

#include <cstdint>
#include <string_view>

namespace brevol {

// What JsonEventReader reports as it reads a JSON text, in document order.
// Every method returns false to stop the reading there. Texts are UTF-8 with
// their escapes resolved; a view lasts until the method returns.
class JsonEvents
{
public:
    virtual ~JsonEvents() = default;

    virtual bool null() = 0;
    virtual bool boolean(bool value) = 0;
    // A number without fraction or exponent that fits 64 bits: negative ones
    // come as integers, the others as unsigned; every other number is a float.
    virtual bool number_integer(std::int64_t value) = 0;
    virtual bool number_unsigned(std::uint64_t value) = 0;
    virtual bool number_float(double value) = 0;
    virtual bool string(std::string_view value) = 0;
    virtual bool start_object() = 0;
    virtual bool key(std::string_view name) = 0;
    virtual bool end_object() = 0;
    virtual bool start_array() = 0;
    virtual bool end_array() = 0;
};

} // namespace brevol
