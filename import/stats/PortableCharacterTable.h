#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace brevol {

// An SPSS portable file begins with 200 characters of vendor text and a
// 256-character table giving the byte the file uses for each place of the
// format's character set (places 64-73 the digits, 74-99 the capitals, ...,
// 156-188 signs such as ±, ° and the superscript digits), in lines of 80
// characters ended by LF or CR LF; a shorter line counts as padded with
// spaces. The first place of a byte is the one the format means; places 0-63
// (control characters) never displace a printable one.
//
// Two habits of writers make a strict reader fail or lose text:
//  - unused places filled with copies of the digits, so that a reader letting
//    the last place of a byte win reads every digit as a superscript;
//  - letters the character set lacks (accented ones) written as bytes of the
//    writer's own encoding, which the table does not define.
// MendPortableTable rewrites the table within `head` (the file's first bytes,
// which must hold the whole table to change anything): every later copy of a
// byte becomes a spare byte the table does not use (never a line end); then
// each byte of `usedBytes` that the table lacks takes a place freed that way
// whose character is not ASCII. The reader then shows that place's character
// where the file has the byte; `borrowed` lists the pairs (character, byte)
// so the caller can put the byte's own character back.
struct PortableTableMending
{
    bool changed = false;
    std::vector<std::pair<char32_t, unsigned char>> borrowed;
};

PortableTableMending MendPortableTable(std::string& head, const std::array<bool, 256>& usedBytes);

} // namespace brevol
