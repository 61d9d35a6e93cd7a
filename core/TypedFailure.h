// A core algorithm's failure enumeration thrown as an exception that carries the case.
#pragma once

#include <exception>

namespace vantrel {

template<typename Enum>
class TypedFailure final : public std::exception {
public:
    explicit TypedFailure(Enum failure) : m_failure(failure) {}
    Enum failure() const noexcept { return m_failure; }
    const char *what() const noexcept override { return "core placement failure"; }

private:
    Enum m_failure;
};

} // namespace vantrel
