#include "support/memory_reserve.h"

#include <cstddef>
#include <cstdlib>
#include <new>

#include "support/host.h"
#include "support/run_end.h"

namespace nordtext {
namespace {

/// Enough for the exception and the report with a long file name in it.
constexpr std::size_t reserve_size = 32 * 1024;

void* reserve = nullptr;
int report_fd = host::standard_error;
std::string_view report_line_end = "\n";

void give_back_reserve_and_fail() {
    if (reserve == nullptr) {
        // Nothing left to report with in the usual way.
        (void)host::write_all(report_fd, lack_of_memory_report.data(),
                              lack_of_memory_report.size());
        (void)host::write_all(report_fd, report_line_end.data(), report_line_end.size());
        std::_Exit(host::error::not_enough_memory);
    }
    std::free(reserve);
    reserve = nullptr;
    std::set_new_handler(nullptr);
    throw std::bad_alloc();
}

}  // namespace

void keep_memory_for_its_report(int fd, std::string_view line_end) {
    report_fd = fd;
    report_line_end = line_end;
    if (reserve == nullptr) reserve = std::malloc(reserve_size);
    std::set_new_handler(give_back_reserve_and_fail);
}

}  // namespace nordtext
