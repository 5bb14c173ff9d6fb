#pragma once

#include "runtime/json.h"
#include "runtime/random.h"

namespace Pelagrin::Fuzz {

/// Damages documents the way bugs, editors and disks do. Most changes keep the text valid JSON, so that they get past
/// the parser and reach the rules. Each change is printed, to explain a failure.
class Mutator {
public:
    explicit Mutator(Random& random) : _random(random) {}

    /// A few changes. Text that is no JSON is changed as a single value.
    std::string Mutate(const std::string& text);
    int Mutate(int number);

private:
    void ChangeManyIntegers(Json& document);
    void ChangeStructure(Json& document);
    void ChangeValue(Json& value);
    void ChangeArray(std::vector<Json>& items);
    void ChangeObject(std::vector<Json::Member>& members);
    std::string ChangeString(const std::string& text);
    std::string ChangeBytes(std::string text);
    Json OddNumber();
    Json OddNumberLike(const Json& number);
    Json OddValue();

    bool OneIn(int count) { return _random.Range(0, count) == 0; }
    int IndexBelow(size_t count) { return _random.Range(0, static_cast<int>(count)); }

    Random& _random;
    /// One wrong type has a whole document refused, so most documents get none.
    bool _keepsTypes = false;
};

}
