#pragma once
// The one error type of the program. Its message is what the user reads in the
// message box, so it always names what failed: the value, the file, the picture id.
#include <stdexcept>
#include <string>

namespace tg {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

} // namespace tg
