/// @namespace Kelvane::ListExtensions
/// ListExtensions: shuffle, random element, null-or-empty test and for-each on any list or sequence.
/// Lists are indexable containers (vectors, arrays, spans, ...); an absent list is a null pointer where
/// the operation accepts one. Random draws come from the engine's global generator.
#pragma once

#include "platform/core/Random.hpp"

#include <iterator>
#include <ranges>

namespace Kelvane::ListExtensions {

template <class List>
concept IndexableList = std::ranges::random_access_range<List> && std::ranges::sized_range<List>;

/// Forward Fisher–Yates in place: for i = 0 … n − 2, swap i with a j drawn from i (included) to n.
template <IndexableList List> void Shuffle(List& ts)
{
    const auto count = static_cast<int>(std::ranges::size(ts));
    const auto first = std::ranges::begin(ts);
    for (int i = 0; i + 1 < count; ++i) {
        const int j = Engine::Random::Range(i, count);
        std::ranges::iter_swap(first + i, first + j);
    }
}

/// True for an absent list or a list without elements.
template <IndexableList List> bool IsNullOrEmpty(const List* ts)
{
    return ts == nullptr || std::ranges::empty(*ts);
}
/// True when the list is missing (a null pointer) or holds nothing.
template <IndexableList List> bool IsNullOrEmpty(const List& ts)
{
    return std::ranges::empty(ts);
}

/// An element at a random index; the element type's default (absent for references) when there is none.
template <IndexableList List> std::ranges::range_value_t<List> GetRandom(const List& ts)
{
    const auto count = static_cast<int>(std::ranges::size(ts));
    if (count == 0) {
        return {};
    }
    return std::ranges::begin(ts)[Engine::Random::Range(0, count)];
}
/// A random element; a missing or empty list gives a default element.
template <IndexableList List> std::ranges::range_value_t<List> GetRandom(const List* ts)
{
    return ts == nullptr ? std::ranges::range_value_t<List>{} : GetRandom(*ts);
}

/// Calls action with each element in the sequence's own order; a failure of action passes on.
template <std::ranges::input_range Sequence, class Action> void ForEach(Sequence&& array, Action&& action)
{
    for (auto&& element : array) {
        action(element);
    }
}

} // namespace Kelvane::ListExtensions
