#include "support/memory_reserve.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace nordtext {
namespace {

/// Enough for the exception and the report with a long file name in it.
constexpr std::size_t reserve_size = 32 * 1024;

void* reserve = nullptr;

void give_back_reserve_and_fail() {
    std::free(reserve);
    reserve = nullptr;
    std::set_new_handler(nullptr);
    throw std::bad_alloc();
}

}  // namespace

void keep_memory_for_its_report() {
    if (reserve == nullptr) reserve = std::malloc(reserve_size);
    std::set_new_handler(give_back_reserve_and_fail);
}

}  // namespace nordtext
