#pragma once
// What the bin sort needs of an element: a read/write integer `bin`.

#include <concepts>

namespace fracture {

template <class T>
concept IBinSortable = requires(T& item, const T& constItem, int value) {
  { constItem.bin } -> std::convertible_to<int>;
  item.bin = value;
};

}  // namespace fracture
