// The PIN digest, the same one the interface computes (ui/core/pin.ts): SHA-256 of a
// fixed prefix, one NUL and the PIN as typed, written as lower-case hexadecimal.
#pragma once

#include <string>
#include <string_view>

namespace sorvane {

// Part of every stored digest; must never change once data exists, and must stay equal
// to the interface's `pinHashPrefix`.
inline constexpr std::string_view kPinHashPrefix = "sorvane-pro:pin:v1::";

std::string hash_pin(std::string_view pin);

// Exactly four ASCII digits: the only PIN the login accepts.
bool is_four_digit_pin(std::string_view pin);

// Exactly 64 characters "0"-"9" and "a"-"f".
bool is_pin_hash(std::string_view value);

}  // namespace sorvane
