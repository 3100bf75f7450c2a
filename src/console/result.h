// What an operation that can fail answers: its value, or the error it failed
// with. Every such operation returns one (the data-file code with its error
// numbers, the terminal, sound and command line with errors of their own),
// so a caller can neither miss a failure nor read a value that is not there.
#pragma once

#include <utility>
#include <variant>

#include "console/error_number.h"

namespace tw {

template <class T, class ErrorType = ErrorNumber>
class [[nodiscard]] Result {
public:
    Result(T value) : outcome_(std::in_place_index<0>, std::move(value)) {}
    Result(ErrorType error) : outcome_(std::in_place_index<1>, error) {}

    bool Ok() const { return outcome_.index() == 0; }
    // The value of a result that is Ok; asking one that is not is a fault
    // of the caller, not an exception to catch.
    T& Value() { return *std::get_if<0>(&outcome_); }
    const T& Value() const { return *std::get_if<0>(&outcome_); }
    // The error of a result that is not Ok.
    ErrorType Error() const { return *std::get_if<1>(&outcome_); }

private:
    std::variant<T, ErrorType> outcome_;
};

// An operation that gives nothing back but may fail; `{}` is success.
template <class ErrorType>
class [[nodiscard]] Result<void, ErrorType> {
public:
    Result() = default;
    Result(ErrorType error) : outcome_(std::in_place_index<1>, error) {}

    bool Ok() const { return outcome_.index() == 0; }
    ErrorType Error() const { return *std::get_if<1>(&outcome_); }

private:
    std::variant<std::monostate, ErrorType> outcome_;
};

}  // namespace tw
