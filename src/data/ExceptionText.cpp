/*
 * Turns an exception into one line of text. CurrentExceptionText rethrows the exception being
 * handled to learn its type and passes a std::exception on to ExceptionText, which joins the
 * shortened type name and what().
 */
#include "data/ExceptionText.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Ostrel {

std::string ShortTypeName(const std::type_info& type)
{
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // Strip namespaces of the outermost name only; template arguments keep theirs.
    std::size_t depth = 0;
    std::size_t lastScope = std::string::npos;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '<') ++depth;
        if (name[i] == '>' && depth > 0) --depth;
        // For "a::B<c::D>" the one match at depth 0 is at index 1, so lastScope is 3 and "B<c::D>"
        // remains.
        if (depth == 0 && name.compare(i, 2, "::") == 0) lastScope = i + 2;
    }
    return lastScope == std::string::npos ? name : name.substr(lastScope);
}

std::string ExceptionText(const std::exception& error)
{
    return ShortTypeName(typeid(error)) + ": " + error.what();
}

std::string CurrentExceptionText()
{
    try {
        // Needs an exception in flight: a bare throw without one calls std::terminate.
        throw;
    } catch (const std::exception& error) {
        return ExceptionText(error);
    } catch (...) {
        return "unknown exception";
    }
}

} // namespace Ostrel
