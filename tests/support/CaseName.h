#pragma once

#include <cctype>
#include <string>

namespace test {

// A case's readable name as a test name: gtest takes letters, digits and '_' only.
inline std::string CaseName(std::string name) {
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

}  // namespace test
