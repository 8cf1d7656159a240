#pragma once
// Numbers in display pictures, as the xBase TRANSFORM shows them: a function
// part ("@Z", "@B", "@E", followed by a blank when a template follows) and a
// template where 9 and # are digit positions, "," groups thousands (a blank
// before the first digit) and "." marks the decimals. The value is rounded
// half away from zero to the template's decimals; a value that does not fit
// shows "*" in every position but the decimal point.
#include <string>
#include <string_view>

namespace text {

// The value in the picture. A picture without a template shows the value in
// ten integer positions and two decimals.
std::string transform(double value, std::string_view picture);

// The picture of a numeric field of that width and decimals, as the field
// shows itself without a picture of its own ("99999999999.99" for 14, 2).
std::string field_picture(int width, int decimals);

// True when the picture is one that only numbers take: digit positions with
// "," or ".", or functions of numbers. "99999" is not one: codes of digits
// take it too.
bool is_number_picture(std::string_view picture);

// Characters the picture shows (its template's length; 0 without one).
std::size_t picture_width(std::string_view picture);

}  // namespace text
