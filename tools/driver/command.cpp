/*
 * Keeps the table of commands and runs a typed line against it. The line is read from the front:
 * the first word picks the action, which gets the remainder as its arguments. Failures are thrown
 * for the caller to report.
 */
#include "driver/command.h"

#include "runtime/strings.h"

namespace Pelagrin {

namespace {

std::map<std::string, DriverCommand::Action>& Commands() {
    // Made on first use, because commands register from static constructors in several source
    // files, whose order is not fixed.
    static std::map<std::string, DriverCommand::Action> commands;
    return commands;
}

std::string CommandNames() {
    std::vector<std::string> names;
    for (const auto& [name, action] : Commands())
        names.push_back(name);
    return Join(", ", names);
}

}

CommandArguments::CommandArguments(std::string_view text) : _rest(Trim(text)) {}

bool CommandArguments::StartsWithNumber() const {
    // Looks at the first word without taking it. With no space left, the whole rest is that word.
    return ParseDouble(_rest.substr(0, _rest.find(' '))).has_value();
}

std::string CommandArguments::Word() {
    const std::string all = Rest();
    const std::string word = all.substr(0, all.find(' '));
    _rest = Trim(all.substr(word.size()));
    return word;
}

double CommandArguments::Number() {
    const std::string word = Word();
    const std::optional<double> number = ParseDouble(word);
    // Parsed infinities and NaN are refused too, so callers can count on a finite number.
    if (!number || !std::isfinite(*number))
        throw std::invalid_argument("\"" + word + "\" is no number");
    return *number;
}

Vec2 CommandArguments::Point() {
    // Braces evaluate from left to right, so x is read before y.
    return {Number(), Number()};
}

std::string CommandArguments::Rest() {
    if (IsEmpty())
        throw std::invalid_argument("an argument is missing");
    return std::exchange(_rest, {});
}

DriverCommand::DriverCommand(std::string name, Action action) {
    // A name registered twice keeps the later action.
    Commands()[std::move(name)] = action;
}

Json DriverCommand::Run(Driver& driver, std::string_view line) {
    CommandArguments arguments(line);
    const std::string name = arguments.IsEmpty() ? "" : arguments.Word();
    const auto command = Commands().find(name);
    if (command == Commands().end())
        throw std::invalid_argument("unknown command \"" + name + "\"; there are " + CommandNames());
    return command->second(driver, arguments);
}

}
