/*
 * Provides linear searches over ranges, and a map and a set that store their entries in a plain
 * vector in the order they were added. Both containers find things by comparing with == from the
 * front, so they need neither a hash nor an ordering, and cost grows with size. Lookups in the map
 * go through `Position` and those in the set through `IndexOf`, and adding checks for an equal
 * entry first, which keeps keys and items unique.
 */
#pragma once

#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Pelagrin {

/// The position of the first item equal to the value, or -1.
template <typename Range, typename T>
int IndexOf(const Range& range, const T& value) {
    int index = 0;
    for (const auto& item : range) {
        if (item == value)
            return index;
        ++index;
    }
    return -1;
}

template <typename Range, typename T>
bool Contains(const Range& range, const T& value) {
    return IndexOf(range, value) >= 0;
}

/// Answers whether there was such an item.
template <typename Range, typename T>
bool RemoveFirst(Range& range, const T& value) {
    for (auto it = range.begin(); it != range.end(); ++it) {
        if (*it == value) {
            // Erasing invalidates the iterator, so the walk must end here. Further equal items
            // stay in the range.
            range.erase(it);
            return true;
        }
    }
    return false;
}

/// The size as an int, which is what game rules count in.
template <typename Range>
int Count(const Range& range) {
    // Being signed, the result can go below zero in arithmetic: `Count(range) - 1` is -1 for an
    // empty range, where `size() - 1` would wrap around.
    return static_cast<int>(range.size());
}

/// A small map that keeps insertion order. Keys need only ==. Lookup is linear, and as in a vector, adding or removing
/// an entry invalidates references to the others.
template <typename K, typename V>
class OrderedMap {
public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<K, V>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    OrderedMap() = default;
    // A repeated key keeps its first place but takes its last value: {a, 1}, {b, 2}, {a, 3} gives
    // a = 3, then b = 2.
    OrderedMap(std::initializer_list<value_type> entries) {
        for (const auto& [key, value] : entries)
            Set(key, value);
    }

    iterator begin() { return _entries.begin(); }
    iterator end() { return _entries.end(); }
    const_iterator begin() const { return _entries.begin(); }
    const_iterator end() const { return _entries.end(); }
    std::size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    void clear() { _entries.clear(); }

    // For an absent key `Position` answers the size, so this becomes `end()`.
    iterator find(const K& key) { return begin() + Position(key); }
    const_iterator find(const K& key) const { return begin() + Position(key); }
    bool contains(const K& key) const { return Position(key) < size(); }
    iterator erase(const_iterator position) { return _entries.erase(position); }
    std::size_t erase(const K& key) { return Remove(key) ? 1 : 0; }
    // The const overload does the search. Casting const away is sound because this map itself is
    // not const.
    V& at(const K& key) { return const_cast<V&>(std::as_const(*this).at(key)); }
    const V& at(const K& key) const {
        if (const V* value = Find(key))
            return *value;
        throw std::out_of_range("The key is not in the map");
    }
    V& operator[](const K& key) {
        V* value = Find(key);
        // A missing key is added with a default value, so a mere read through this operator can
        // grow the map. `Find` or `GetOrDefault` look without adding.
        return value ? *value : _entries.emplace_back(key, V()).second;
    }
    std::pair<iterator, bool> emplace(K key, V value) {
        const std::size_t position = Position(key);
        const bool isNew = position == size();
        if (isNew)
            _entries.emplace_back(std::move(key), std::move(value));
        // Built only now, as adding may have moved the entries. The position still fits: in a map
        // of 3, an absent key has position 3, which is the index of the entry just appended.
        return {begin() + position, isNew};
    }

    bool Contains(const K& key) const { return contains(key); }
    /// Null when the key is absent.
    V* Find(const K& key) { return const_cast<V*>(std::as_const(*this).Find(key)); }
    const V* Find(const K& key) const {
        const std::size_t position = Position(key);
        return position < size() ? &_entries[position].second : nullptr;
    }
    // Answers a copy, so changing it leaves the map alone.
    V GetOrDefault(const K& key, V fallback = V()) const {
        const V* value = Find(key);
        return value ? *value : fallback;
    }

    /// Leaves an existing entry as it is, and answers whether the key was new.
    bool TryAdd(K key, V value) { return emplace(std::move(key), std::move(value)).second; }
    /// An existing key keeps its place.
    V& Set(K key, V value) {
        // Only the value is assigned; the stored key stays, even if the given one differs in
        // something that == ignores.
        if (V* existing = Find(key))
            return *existing = std::move(value);
        return _entries.emplace_back(std::move(key), std::move(value)).second;
    }
    bool Remove(const K& key) {
        const auto position = find(key);
        if (position == end())
            return false;
        _entries.erase(position);
        return true;
    }
    template <typename Predicate>
    std::size_t RemoveIf(Predicate matchesEntry) {
        // The predicate is given the whole entry, with the key as `first` and the value as
        // `second`. The result is how many were removed, and the rest keep their order.
        return std::erase_if(_entries, matchesEntry);
    }

    /// Copies, which are safe to walk while the map changes.
    std::vector<K> Keys() const {
        std::vector<K> keys;
        for (const auto& entry : _entries)
            keys.push_back(entry.first);
        return keys;
    }
    std::vector<V> Values() const {
        std::vector<V> values;
        for (const auto& entry : _entries)
            values.push_back(entry.second);
        return values;
    }

    // Order counts: {a, 1}, {b, 2} does not equal {b, 2}, {a, 1}.
    bool operator==(const OrderedMap& other) const { return _entries == other._entries; }

private:
    std::size_t Position(const K& key) const {
        std::size_t position = 0;
        // Negates == instead of using !=, as == is all that a key must have. Running off the end
        // leaves the size, which the callers take to mean absent.
        while (position < _entries.size() && !(_entries[position].first == key))
            ++position;
        return position;
    }

    std::vector<value_type> _entries;
};

/// A small set that keeps insertion order. Items need only ==, and lookup is linear.
template <typename T>
class OrderedSet {
public:
    using key_type = T;
    using value_type = T;
    using const_iterator = typename std::vector<T>::const_iterator;
    using iterator = const_iterator;

    OrderedSet() = default;
    OrderedSet(std::initializer_list<T> items) : OrderedSet(items.begin(), items.end()) {}
    // Goes through `Add`, so repeats are dropped: 1, 2, 1 gives 1, 2.
    template <typename Iterator>
    OrderedSet(Iterator first, Iterator last) {
        for (; first != last; ++first)
            Add(*first);
    }

    // Iterators are read-only even on a set that can change, since editing an item in place could
    // make it equal to another.
    iterator begin() const { return _items.begin(); }
    iterator end() const { return _items.end(); }
    std::size_t size() const { return _items.size(); }
    bool empty() const { return _items.empty(); }
    void clear() { _items.clear(); }

    iterator find(const T& item) const {
        const int index = IndexOf(_items, item);
        // -1 must become `end()` here; added to `begin()` it would point before the first item.
        return index < 0 ? end() : begin() + index;
    }
    bool contains(const T& item) const { return find(item) != end(); }
    std::pair<iterator, bool> insert(T item) {
        // The item already stored wins, and the new one is dropped even if the two differ in
        // something that == ignores.
        if (const auto existing = find(item); existing != end())
            return {existing, false};
        _items.push_back(std::move(item));
        return {end() - 1, true};
    }
    iterator erase(iterator position) { return _items.erase(position); }
    std::size_t erase(const T& item) { return Remove(item) ? 1 : 0; }

    bool Contains(const T& item) const { return contains(item); }
    // Points at the stored item, not at the argument, and holds only until the set next changes.
    const T* Find(const T& item) const { return contains(item) ? &*find(item) : nullptr; }
    /// Answers whether the item was new.
    bool Add(T item) { return insert(std::move(item)).second; }
    // Items are unique, so removing the first match removes the only one.
    bool Remove(const T& item) { return RemoveFirst(_items, item); }
    template <typename Predicate>
    std::size_t RemoveIf(Predicate matches) {
        return std::erase_if(_items, matches);
    }
    const std::vector<T>& Items() const { return _items; }

    // As with the map, the same items in another order are not equal.
    bool operator==(const OrderedSet& other) const { return _items == other._items; }

private:
    std::vector<T> _items;
};

}
