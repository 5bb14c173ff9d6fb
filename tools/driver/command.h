#pragma once

#include "runtime/json.h"
#include "runtime/math.h"

namespace Pelagrin {

class Driver;

/// What follows a command's name. Each reader throws when what it reads is missing or malformed.
class CommandArguments {
public:
    explicit CommandArguments(std::string_view text);

    bool IsEmpty() const { return _rest.empty(); }
    bool StartsWithNumber() const;

    std::string Word();
    double Number();
    Vec2 Point();
    /// All that is left, with its spaces.
    std::string Rest();

private:
    std::string _rest;
};

/// A command of the driver. Any source file of the driver adds one by defining it:
/// `const DriverCommand board("board", &DescribeBoard);`.
class DriverCommand {
public:
    /// Answers an object with the members of the reply, or null. It throws to fail.
    using Action = Json (*)(Driver& driver, CommandArguments& arguments);

    DriverCommand(std::string name, Action action);

    static Json Run(Driver& driver, std::string_view line);
};

}
